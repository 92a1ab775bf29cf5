// The dialogs and help texts of the menu commands.
#pragma once

#include "noctra.h"

extern const CHAR szInfoText[];
extern const CHAR szUsageText[];
extern const CHAR szConfigureText[];

VOID ShowHelpBox(HWND hwndOwner, PCSZ pszText, PCSZ pszCaption);
VOID ShowCornerDialog(HWND hwndOwner);
VOID ShowAboutDialog(HWND hwndOwner);
