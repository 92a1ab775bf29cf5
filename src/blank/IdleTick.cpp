// SPDX-License-Identifier: MIT
// One tick of the idle monitor (WM_TIMER): sample the desktop, pointer and keys, decide, post,
// keep the pointer.
#include <pm/desk_monitors.h>

#include "idle.h"

static ULONG TickClock(void) { return WinGetCurrentTime(hab); }

// Every monitor of the desktop, a tableful at a time: when more follow, the table keeps only
// those the corner can be taken at, which leaves room for the next ones.
static VOID ReadMonitors(VOID) {
  ULONG cHave = 0;
  ULONG iNext = 0;
  for (;;) {
    const ULONG cRoom = MAX_MONITORS - cHave;
    const ULONG cAll = DeskQueryMonitors(hab, iNext, IdleState.monitors + cHave, cRoom);
    const ULONG cGot = cAll > iNext ? (cAll - iNext < cRoom ? cAll - iNext : cRoom) : 0;
    cHave += cGot;
    iNext += cGot;
    if (iNext >= cAll || cGot == 0) break;
    cHave = KeepCornerMonitors(IdleState.desktopRect, IdleState.monitors, cHave);
  }
  IdleState.cMonitors = cHave;
}

VOID IdleTick(HWND hwnd) {
  // The desktop as it is now: a monitor may have come or gone since the last tick.
  const LONG yTopBefore = IdleState.desktopRect.yTop;
  WinQueryWindowRect(HWND_DESKTOP, &IdleState.desktopRect);
  // A screen that changes size keeps its upper-left corner, and a resting pointer its place
  // from there: counted from the bottom it seems to move by the change of the top, which is no
  // move of the user's and must not end a blanking.
  if (yTopBefore > 0) IdleState.lastPointerPos.y += IdleState.desktopRect.yTop - yTopBefore;
  // And its monitors, which the layer keeps current without asking the display each time.
  ReadMonitors();
  POINTL ptl;
  WinQueryPointerPos(HWND_DESKTOP, &ptl);

  BYTE keyTable[KEY_TABLE_SIZE];
  const BYTE* keys = NULL;
  if (Settings.waitMinutes > 0) {
    WinSetKeyboardStateTable(HWND_DESKTOP, keyTable, FALSE);
    keys = keyTable;
  }

  // What the pointer and keys cannot show: a player's reset of the idle time, an inhibition, a
  // request to blank or to end it.
  const ULONG flDesktop = DeskQueryNews(hab);

  IDLEDECISION d;
  IdleDecide(&ptl, keys, flDesktop, TickClock, &Settings, &IdleState, &d);
  IdleState.idleAccumMs = d.idleAccumMs;
  IdleState.lastActivityMs = d.lastActivityMs;
  for (ULONG i = 0; i < d.cRequests; i++) WinPostMsg(hwnd, d.requests[i], 0, 0);
  IdleState.lastPointerPos = d.lastPointerPos;
}
