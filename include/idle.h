// SPDX-License-Identifier: MIT
// The idle monitor's decision for one tick, apart from any window: what the tick posts, in
// order, and the bookkeeping it leaves.
#pragma once

#include <pm/desk_news.h>

#include "noctra.h"

#define MS_PER_MINUTE 60000UL
#define KEY_HELD 0x80
#define KEY_TABLE_SIZE 256
#define CORNER_MARGIN_X 5L
#define CORNER_MARGIN_Y 5L

struct IDLEDECISION {
  ULONG requests[2];  // UM_* messages, in posting order
  ULONG cRequests;
  ULONG idleAccumMs;
  ULONG lastActivityMs;
  POINTL lastPointerPos;
};

typedef ULONG (*PFNCLOCK)(void);

// keyTable is the copied key state table, or NULL when it was not read; the scan happens only
// while waitMinutes > 0. flDesktop is DeskQueryNews's news (DQN_*), 0 when there is none:
// activity or an inhibition starts the wait again, DQN_BLANK blanks as the corner does,
// DQN_UNBLANK ends blanking, and activity ends a blanking that the wait began (outside the
// corner); with DQN_POINTERAWAY the pointer is in no corner. The clock is read only when idle
// time accumulates.
VOID IdleDecide(const POINTL* pptlPointer, const BYTE* keyTable, ULONG flDesktop, PFNCLOCK pfnClock,
                const SETTINGS* pSettings, const IDLESTATE* pState, IDLEDECISION* pDecision);

BOOL IsInActivationCorner(POINTL ptlPointer, RECTL rclDesktop);

// Where the band of `corner` is measured from, in IsInActivationCorner's terms (the desktop's
// left and bottom edges at 0, its right and top one past the last pixel): the desktop's own
// corner when a monitor holds that corner's pixel or no monitors are given; otherwise, as the
// pointer cannot get there, the same corner of the monitor nearest to it, which is that
// monitor's corner nearest to it (monitors count as far as they lie on the desktop).
POINTL ReachableCorner(ULONG corner, RECTL rclDesktop, const RECTL* prclMonitors, ULONG cMonitors);

// Of the cMonitors monitors in prclMonitors, keeps, in their order, those that ReachableCorner
// takes for one of the four corners (at most four); returns how many. ReachableCorner gives
// the same on what is kept, and on what is kept with more monitors after it as on all of
// them: a desktop of more monitors than a table holds is read a tableful at a time.
ULONG KeepCornerMonitors(RECTL rclDesktop, RECTL* prclMonitors, ULONG cMonitors);

// IsInActivationCorner for Settings.activationCorner on a desktop of monitors: the same band,
// taken at ReachableCorner.
BOOL IsInReachableCorner(POINTL ptlPointer, RECTL rclDesktop, const RECTL* prclMonitors,
                         ULONG cMonitors);

// Handlers of the control window's idle-monitor messages.
VOID IdleTick(HWND hwnd);
VOID StartBlanking(HWND hwnd);
VOID StopBlanking(HWND hwnd);
VOID ResetIdle(VOID);
VOID IdleChar(VOID);
