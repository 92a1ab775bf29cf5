// SPDX-License-Identifier: MIT
// The wait text: the profile form of the wait time, one character whose code is the minutes.
#include "settings.h"

CHAR szWaitText[2];

VOID PutWaitText(VOID) {
  szWaitText[0] = (CHAR)(Settings.waitMinutes & 0xFF);
  szWaitText[1] = '\0';
}
