// SPDX-License-Identifier: MIT
// Start-up, the message loop and tear-down.
#include <pm/desk_news.h>

#include "noctra.h"

#define MAIN_FRAME_FLAGS                                                                   \
  (FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINBUTTON | FCF_MAXBUTTON | FCF_DLGBORDER | \
   FCF_SHELLPOSITION | FCF_TASKLIST | FCF_ICON)

static VOID ShowStartError(HWND hwndOwner, PCSZ pszText) {
  WinMessageBox(HWND_DESKTOP, hwndOwner, pszText, APP_NAME " Error . . .", 0,
                MB_OK | MB_ICONEXCLAMATION);
}

int NoctraMain(void) {
  HMQ hmq;
  HWND hwndFrame;
  HWND hwndClient = NULLHANDLE;
  QMSG qmsg;
  ULONG flCreate = MAIN_FRAME_FLAGS;

  InitGlobals();
  hab = WinInitialize(0);
  hmq = WinCreateMsgQueue(hab, 0);

  if (!WinRegisterClass(hab, APP_NAME, ControlWndProc, 0, 0)) {
    ShowStartError(HWND_DESKTOP, "Cannot register the window class!");
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
  }

  hwndFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flCreate, APP_NAME, APP_NAME, 0,
                                 NULLHANDLE, ID_MAIN_FRAME, &hwndClient);
  if (hwndFrame == NULLHANDLE) {
    ShowStartError(HWND_DESKTOP, "Cannot create the main window!");
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
  }
  WinSetWindowPos(hwndFrame, NULLHANDLE, 100, 100, 450, 200, SWP_SIZE);

  if (WinStartTimer(hab, hwndClient, ID_IDLE_TIMER, 1000)) {
    // A request to blank or to end it is taken by a tick at once, not up to a second later.
    DeskSetNewsTimer(hab, hwndClient, ID_IDLE_TIMER);
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
    WinStopTimer(hab, hwndClient, ID_IDLE_TIMER);
  } else {
    ShowStartError(hwndClient, "Too many clocks or timers!");
  }

  WinDestroyWindow(hwndFrame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
