// SPDX-License-Identifier: MIT
// The settings load (UM_LOAD_SETTINGS): read the profile, minimise the frame if asked, build
// the slider, fetch the menu and show the Minimize On Load check mark.
#include <cstring>

#include "settings.h"

VOID LoadSettings(HWND hwnd) {
  HINI hini = PrfOpenProfile(hab, PROFILE_NAME);

  CHAR szMinimize[MINIMIZE_READ_LIMIT] = "";  // stays empty if the profile cannot be read
  PrfQueryProfileString(hini, APP_NAME, KEY_MINIMIZE_ON_LOAD, "FALSE", szMinimize,
                        MINIMIZE_READ_LIMIT);
  if (std::memcmp(szMinimize, "TRUE", 5) == 0) {
    Settings.minimizeOnLoad = 1;
    WinSetWindowPos(hwndMainFrame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
  }

  ULONG cb = sizeof(Settings.activationCorner);
  PrfQueryProfileData(hini, APP_NAME, KEY_ACTIVATION_CORNER, &Settings.activationCorner, &cb);

  PutWaitText();
  PrfQueryProfileString(hini, APP_NAME, KEY_TIME_TO_WAIT, szWaitText, szWaitText, WAIT_READ_LIMIT);
  Settings.waitMinutes = (LONG)(signed char)szWaitText[0];

  PrfCloseProfile(hini);

  SetUpSlider(hwnd);

  hwndMenu = WinWindowFromID(WinQueryWindow(hwnd, QW_PARENT), FID_MENU);
  if (Settings.minimizeOnLoad == 1) {
    WinSendMsg(hwndMenu, MM_SETITEMATTR, MPFROM2SHORT(IDM_MINIMIZE_ON_LOAD, TRUE),
               MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED));
  }
}
