// SPDX-License-Identifier: MIT
// The About dialog: the title picture, the version line and the notice. It has no button; the
// default dialog processing closes it on Escape and on Close from its system menu.
#include "ui.h"

MRESULT EXPENTRY AboutDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
