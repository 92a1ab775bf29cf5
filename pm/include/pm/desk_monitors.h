// SPDX-License-Identifier: MIT
// Not a PM call (PM knew one screen): the layer's own word on the monitors the desktop is shown
// on. The host keeps them current from the display's notifications, so asking costs nothing.
#pragma once

#include "pm/pmtypes.h"

// Copies at most cMax of the desktop's monitors into prclMonitors, in desktop coordinates
// (origin at the desktop's lower-left, xRight and yTop one past the monitor's last pixel), and
// returns how many there are, which may be more than cMax. There is always at least one: a
// display that tells of no monitors is one monitor, the whole desktop. 0 for another anchor
// block than the program's, or before WinInitialize.
ULONG DeskQueryMonitors(HAB hab, PRECTL prclMonitors, ULONG cMax);
