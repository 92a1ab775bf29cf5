// SPDX-License-Identifier: MIT
// The blank window's client: black all over, no pointer to be seen, any key ends blanking and
// any move has the idle monitor look at once.
#include "noctra.h"

// The window holds the pointer, so a move is seen here at once: the idle monitor ticks now and
// decides by its own rule whether the pointer left the corner, rather than at its next second.
// A notice that the window came under a resting pointer is no move: the pointer is where the
// monitor last saw it.
static VOID BlankPointerMoved(HWND hwnd, MPARAM mp1) {
  POINTL ptl = {(SHORT)SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1)};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &ptl, 1);
  if (ptl.x == IdleState.lastPointerPos.x && ptl.y == IdleState.lastPointerPos.y) return;
  WinPostMsg(hwndControl, WM_TIMER, MPFROMSHORT(ID_IDLE_TIMER), 0);
}

MRESULT EXPENTRY BlankWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      hptrBlank = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, ID_BLANK_POINTER);
      return 0;

    case WM_DESTROY:
      WinDestroyPointer(hptrBlank);
      return 0;

    case WM_PAINT: {
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, NULL);
      RECTL rcl;
      WinQueryWindowRect(hwnd, &rcl);
      WinFillRect(hps, &rcl, CLR_BLACK);
      WinEndPaint(hps);
      return 0;
    }

    case WM_MOUSEMOVE:
      WinSetPointer(HWND_DESKTOP, hptrBlank);
      BlankPointerMoved(hwnd, mp1);
      return (MRESULT)TRUE;

    case WM_CHAR:
      WinPostMsg(hwndControl, UM_STOP_BLANKING, 0, 0);
      return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
