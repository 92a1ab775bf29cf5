// SPDX-License-Identifier: MIT
// The blank window's client: black all over, no pointer to be seen, any key ends blanking.
#include "noctra.h"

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
      return (MRESULT)TRUE;

    case WM_CHAR:
      WinPostMsg(hwndControl, UM_STOP_BLANKING, 0, 0);
      return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
