// SPDX-License-Identifier: MIT
// The state of one WC_MENU window, kept in its window words: its items and, for the bar, the
// menu mode it is in. A bar's pull-downs are WC_MENU windows of their own, top-level and owned
// by the bar, each with a MenuState that holds its items and highlight; the bar drives them.
#pragma once

#include <string>
#include <vector>

#include "kit/kit.h"
#include "menu_logic.h"

namespace pm::ctl {

struct MenuItemState {
  USHORT style = 0;      // MIS_*
  USHORT attribute = 0;  // MIA_*, MIA_HILITED apart: that is `hilite`
  USHORT id = 0;
  std::string text;
  HWND submenu = NULLHANDLE;  // the pull-down of a MIS_SUBMENU item
};

struct MenuState {
  std::vector<MenuItemState> items;
  bool bar = false;   // MS_ACTIONBAR
  int hilite = -1;    // the item drawn selected
  LONG minWidth = 0;  // a pull-down: the width of the title it hangs from

  // The bar: where menu mode stands, and what had the focus before it.
  MenuNav nav;
  HWND focusBefore = NULLHANDLE;
  // The bar: where the pointer was last seen (desktop coordinates), so that a notice of a
  // window appearing under a pointer at rest is not taken for a move.
  POINTL pointerSeen{};
};

// The layouts of a bar and a pull-down in their windows' fonts.
BarLayout BarLayoutOf(HWND hwnd, const MenuState& state);
PullDownLayout PullDownLayoutOf(HWND hwnd, const MenuState& state);

}  // namespace pm::ctl
