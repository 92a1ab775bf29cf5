// SPDX-License-Identifier: MIT
// The settings save (WM_SAVEAPPLICATION): all three entries, changed or not. The wait is read
// from the slider first: the tick reads it back only once a second, and a move just before the
// end would otherwise be lost.
#include "settings.h"

VOID SaveSettings(VOID) {
  if (hwndSlider != NULLHANDLE) ReadBackSlider();
  HINI hini = PrfOpenProfile(hab, PROFILE_NAME);
  PrfWriteProfileString(hini, APP_NAME, KEY_MINIMIZE_ON_LOAD,
                        Settings.minimizeOnLoad ? "TRUE" : "FALSE");
  PrfWriteProfileData(hini, APP_NAME, KEY_ACTIVATION_CORNER, &Settings.activationCorner,
                      sizeof(Settings.activationCorner));
  PutWaitText();
  PrfWriteProfileString(hini, APP_NAME, KEY_TIME_TO_WAIT, szWaitText);
  PrfCloseProfile(hini);
}
