// SPDX-License-Identifier: MIT
// Window procedures of the predefined controls, for the class table in core/predefined.cpp.
#pragma once

#include "pm/pmtypes.h"

namespace pm::ctl {

MRESULT ButtonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);  // WC_BUTTON
MRESULT StaticWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);  // WC_STATIC
MRESULT SliderWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);  // WC_SLIDER
MRESULT MenuWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);    // WC_MENU

// A key a control does not use goes on to its owner (a dialog acts on Enter and Escape), with
// both parameters.
MRESULT PassKeyToOwner(HWND hwnd, MPARAM mp1, MPARAM mp2);

}  // namespace pm::ctl
