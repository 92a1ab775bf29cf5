// SPDX-License-Identifier: MIT
// The three help texts of the Help pull-down, shown in message boxes that wrap them.
#include "ui.h"

const CHAR szInfoText[] =
    "Tarvo's Noctra! is a simple screen saver; it blanks the screen. This simple screen saver "
    "is for OS/2 servers, power-users, and systems where resources (not to mention stability) "
    "are too precious to waste on fancy, yet useless, screen savers.";

const CHAR szUsageText[] =
    "Tarvo's Noctra! automatically blanks the screen after a period of inactivity. To enable "
    "screen saver manually, move mouse cursor to a corner you have chosen as the 'Activation "
    "Corner'.";

const CHAR szConfigureText[] =
    "'Activation Corner' allows you to choose a corner where the saver can be enabled manually. "
    "If 'Minimize On Load' is checked, Tarvo's Noctra will load as an icon the next time it "
    "loads. The 'Time to Wait' slider will allow you to set the period of inactivity before "
    "blanking the screen. If this value is set to zero, screen blanking can only occur "
    "manually.";

VOID ShowHelpBox(HWND hwndOwner, PCSZ pszText, PCSZ pszCaption) {
  WinMessageBox(HWND_DESKTOP, hwndOwner, pszText, pszCaption, 0, MB_OK | MB_ICONEXCLAMATION);
}
