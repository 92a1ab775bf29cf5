// SPDX-License-Identifier: MIT
// The pure layouts of menu_logic.h, measured in the menu window's own font.
#include "kit/kit.h"
#include "menu_state.h"

namespace pm::ctl {
namespace {

MenuFont FontOf(HWND hwnd) {
  const kit::FontInfo f = kit::Metrics(hwnd);
  return {f.height, f.avgCharWidth};
}

}  // namespace

BarLayout BarLayoutOf(HWND hwnd, const MenuState& state) {
  std::vector<LONG> widths;
  widths.reserve(state.items.size());
  for (const MenuItemState& item : state.items) widths.push_back(kit::TextWidth(hwnd, item.text));
  return LayOutBar(widths, FontOf(hwnd));
}

PullDownLayout PullDownLayoutOf(HWND hwnd, const MenuState& state) {
  std::vector<PullDownItem> items;
  items.reserve(state.items.size());
  for (const MenuItemState& item : state.items)
    items.push_back({kit::TextWidth(hwnd, item.text), (item.style & MIS_SEPARATOR) != 0});
  return LayOutPullDown(items, FontOf(hwnd), state.minWidth);
}

}  // namespace pm::ctl
