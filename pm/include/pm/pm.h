// SPDX-License-Identifier: MIT
// The whole PM API, as an application includes it.
#pragma once

#include "pm/pmtypes.h"
#include "pm/pmwin.h"
#include "pm/pmgpi.h"
#include "pm/pmres.h"
#include "pm/pmmenu.h"
#include "pm/pmshl.h"
#include "pm/pmdlg.h"
#include "pm/pmsld.h"
