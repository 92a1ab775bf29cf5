// SPDX-License-Identifier: MIT
// Not a PM call: the layer's own word on what the desktop around the program saw and asks.
// PM could see only the pointer and the keys; on a desktop, players reset the X server's idle
// time and other programs ask over the session bus not to blank, or to blank now.
#pragma once

#include "pm/pmtypes.h"

// Bits of DeskQueryNews's result.
#define DQN_ACTIVITY 0x0001UL   // activity since the last call that the pointer and keys miss
#define DQN_INHIBITED 0x0002UL  // a program holds an inhibition now: waiting does not blank
#define DQN_BLANK 0x0004UL      // blank now, as the activation corner does
#define DQN_UNBLANK 0x0008UL    // end blanking
// Now: the pointer is on another screen of the display, so in no corner of this one
// (WinQueryPointerPos then gives a place off this desktop, far to its left)
#define DQN_POINTERAWAY 0x0010UL

// What happened since the previous call, and the inhibition as it stands. 0 when nothing did,
// and always on a desktop where none of this exists.
ULONG DeskQueryNews(HAB hab);

// The window's timer idTimer (started with WinStartTimer) comes due at once whenever the desktop
// asks to blank or to end blanking, so that the program's next DeskQueryNews is not a whole
// period away; it then runs on from that moment. NULLHANDLE stops it. One timer at a time.
BOOL DeskSetNewsTimer(HAB hab, HWND hwnd, ULONG idTimer);
