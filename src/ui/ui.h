// SPDX-License-Identifier: MIT
// The dialogs and help texts of the menu commands.
#pragma once

#include "noctra.h"

extern const CHAR szInfoText[];
extern const CHAR szUsageText[];
extern const CHAR szConfigureText[];

VOID ShowHelpBox(HWND hwndOwner, PCSZ pszText, PCSZ pszCaption);

MRESULT EXPENTRY CornerDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY AboutDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
