// SPDX-License-Identifier: MIT
// Painting of WC_MENU windows: the bar and the pull-downs.
#pragma once

#include "menu_state.h"

namespace pm::ctl {

void PaintMenu(HWND hwnd, const MenuState& state);

}  // namespace pm::ctl
