// SPDX-License-Identifier: MIT
// The Activation Corner dialog: four radio buttons, one per screen corner. A click writes the
// button's id, which is the corner id, straight into the live settings, so the corner works
// from the next tick on; OK only closes, and there is nothing to restore on Escape.
#include "ui.h"

MRESULT EXPENTRY CornerDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      WinSendDlgItemMsg(hwnd, Settings.activationCorner, BM_SETCHECK, MPFROMSHORT(1), 0);
      WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, Settings.activationCorner));
      return (MRESULT)TRUE;

    case WM_CONTROL:
      Settings.activationCorner = SHORT1FROMMP(mp1);
      return 0;

    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == DID_OK) {
        WinDismissDlg(hwnd, TRUE);
        return 0;
      }
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
