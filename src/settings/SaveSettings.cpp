// SPDX-License-Identifier: MIT
// The settings save (WM_SAVEAPPLICATION): all three entries, changed or not.
#include "settings.h"

VOID SaveSettings(VOID) {
  HINI hini = PrfOpenProfile(hab, PROFILE_NAME);
  PrfWriteProfileString(hini, APP_NAME, KEY_MINIMIZE_ON_LOAD,
                        Settings.minimizeOnLoad ? "TRUE" : "FALSE");
  PrfWriteProfileData(hini, APP_NAME, KEY_ACTIVATION_CORNER, &Settings.activationCorner,
                      sizeof(Settings.activationCorner));
  PutWaitText();
  PrfWriteProfileString(hini, APP_NAME, KEY_TIME_TO_WAIT, szWaitText);
  PrfCloseProfile(hini);
}
