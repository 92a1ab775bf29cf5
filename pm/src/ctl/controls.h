// SPDX-License-Identifier: MIT
// The predefined controls as one table of class descriptors (control_classes.cpp), which the
// start-up code hands to the core (pm::core::UseClasses), and their window procedures.
#pragma once

#include <span>

#include "kit/classes.h"
#include "pm/pmtypes.h"

namespace pm::ctl {

// WC_BUTTON, WC_MENU, WC_STATIC, WC_SLIDER.
std::span<const kit::ClassDescriptor> ControlClasses();

MRESULT ButtonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);  // WC_BUTTON
MRESULT StaticWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);  // WC_STATIC
MRESULT SliderWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);  // WC_SLIDER
MRESULT MenuWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);    // WC_MENU

// A key a control does not use goes on to its owner (a dialog acts on Enter and Escape), with
// both parameters.
MRESULT PassKeyToOwner(HWND hwnd, MPARAM mp1, MPARAM mp2);

}  // namespace pm::ctl
