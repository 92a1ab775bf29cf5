// SPDX-License-Identifier: MIT
// Not a PM call (PM knew one screen): the layer's own word on the monitors the desktop is shown
// on. The host keeps them current from the display's notifications, so asking costs nothing.
#pragma once

#include "pm/pmtypes.h"

// Copies at most cMax of the desktop's monitors, from the one numbered iFirst on (0 is the
// first), into prclMonitors, in desktop coordinates (origin at the desktop's lower-left, xRight
// and yTop one past the monitor's last pixel), and returns how many there are in all, which may
// be more than iFirst + cMax: a caller with a table of its own size reads them a tableful at a
// time. There is always at least one: a display that tells of no monitors is one monitor, the
// whole desktop. 0 for another anchor block than the program's, or before WinInitialize.
ULONG DeskQueryMonitors(HAB hab, ULONG iFirst, PRECTL prclMonitors, ULONG cMax);
