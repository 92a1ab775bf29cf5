// SPDX-License-Identifier: MIT
// The control window, client of the main frame and hub of the program: ticks, private
// messages, menu commands, painting and the settings save.
#include "idle.h"
#include "settings/settings.h"
#include "ui/ui.h"

static VOID FirstMessageCaptures(HWND hwnd) {
  if (!fFrameCaptured) {
    fFrameCaptured = TRUE;
    hwndMainFrame = WinQueryWindow(hwnd, QW_PARENT);
  }
  if (!fTimeCaptured) {
    fTimeCaptured = TRUE;
    IdleState.lastActivityMs = WinGetCurrentTime(hab);
  }
}

static VOID Create(HWND hwnd) {
  WinQueryWindowRect(HWND_DESKTOP, &IdleState.desktopRect);
  WinQueryPointerPos(HWND_DESKTOP, &IdleState.lastPointerPos);
  WinPostMsg(hwnd, UM_LOAD_SETTINGS, 0, 0);
}

static VOID Paint(HWND hwnd) {
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, NULL);
  GpiErase(hps);
  RECTL rcl;
  WinQueryWindowRect(hwnd, &rcl);
  WinFillRect(hps, &rcl, CLR_PALEGRAY);
  WinEndPaint(hps);
}

static VOID ToggleMinimizeOnLoad(VOID) {
  if (Settings.minimizeOnLoad == 0) {
    WinSendMsg(hwndMenu, MM_SETITEMATTR, MPFROM2SHORT(IDM_MINIMIZE_ON_LOAD, TRUE),
               MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED));
    Settings.minimizeOnLoad = 1;
  } else {
    WinSendMsg(hwndMenu, MM_SETITEMATTR, MPFROM2SHORT(IDM_MINIMIZE_ON_LOAD, TRUE),
               MPFROM2SHORT(MIA_CHECKED, 0));
    Settings.minimizeOnLoad = 0;
  }
}

static VOID Command(HWND hwnd, USHORT usCommand) {
  switch (usCommand) {
    case IDM_MINIMIZE_ON_LOAD:
      ToggleMinimizeOnLoad();
      break;
    case IDM_ACTIVATION_CORNER:
      WinDlgBox(HWND_DESKTOP, hwnd, CornerDlgProc, NULLHANDLE, IDD_ACTIVATION_CORNER, NULL);
      break;
    case IDM_INFO:
      ShowHelpBox(hwnd, szInfoText, "Info . . .");
      break;
    case IDM_USAGE:
      ShowHelpBox(hwnd, szUsageText, "Usage . . .");
      break;
    case IDM_ABOUT:
      WinDlgBox(HWND_DESKTOP, hwnd, AboutDlgProc, NULLHANDLE, IDD_ABOUT, NULL);
      break;
    case IDM_CONFIGURE_HELP:
      ShowHelpBox(hwnd, szConfigureText, "Configure . . .");
      break;
  }
}

MRESULT EXPENTRY ControlWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  FirstMessageCaptures(hwnd);
  switch (msg) {
    case WM_CREATE:
      Create(hwnd);
      return 0;

    case WM_DESTROY:
      return 0;

    case WM_SIZE:
      WinSetWindowPos(hwndSlider, HWND_TOP, 50, 50, 350, 50, SWP_SIZE | SWP_MOVE | SWP_SHOW);
      return 0;

    case WM_COMMAND:
      Command(hwnd, SHORT1FROMMP(mp1));
      return 0;

    case WM_PAINT:
      Paint(hwnd);
      return 0;

    case WM_TIMER:
      IdleTick(hwnd);
      ReadBackSlider();
      return 0;

    case WM_SAVEAPPLICATION:
      SaveSettings();
      break;

    case WM_CHAR:
      IdleChar();
      return 0;

    case UM_LOAD_SETTINGS:
      LoadSettings(hwnd);
      return 0;

    case UM_START_BLANKING:
      StartBlanking(hwnd);
      return 0;

    case UM_STOP_BLANKING:
      StopBlanking(hwnd);
      return 0;

    case UM_RESET_IDLE:
      ResetIdle();
      return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
