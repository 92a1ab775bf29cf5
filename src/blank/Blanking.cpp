// SPDX-License-Identifier: MIT
// The requests of the idle monitor: start and stop blanking, restart the idle measurement, and
// keyboard input at the control window.
#include "idle.h"

#define BLANK_CLASS "BlankWin"

VOID StartBlanking(HWND hwnd) {
  IdleState.blanked = 1;
  hwndControl = hwnd;
  WinRegisterClass(hab, BLANK_CLASS, BlankWndProc, CS_SIZEREDRAW, 0);
  ULONG flCreate = FCF_SHELLPOSITION;
  HWND hwndClient = NULLHANDLE;
  IdleState.hwndBlankFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flCreate, BLANK_CLASS,
                                                NULL, 0, NULLHANDLE, 0, &hwndClient);
  WinSetActiveWindow(HWND_DESKTOP, hwndClient);
  WinSetWindowPos(IdleState.hwndBlankFrame, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE);
}

VOID StopBlanking(HWND) {
  if (IdleState.hwndBlankFrame != NULLHANDLE) {
    WinDestroyWindow(IdleState.hwndBlankFrame);
    IdleState.hwndBlankFrame = NULLHANDLE;
  }
  IdleState.blanked = 0;
  ResetIdle();
}

VOID ResetIdle(VOID) {
  IdleState.idleAccumMs = 0;
  IdleState.lastActivityMs = WinGetCurrentTime(hab);
}

VOID IdleChar(VOID) { IdleState.idleAccumMs = 0; }
