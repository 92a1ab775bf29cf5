// SPDX-License-Identifier: MIT
// Painting of menus: the bar pale grey with its titles in the window's font; a pull-down as a
// raised panel with its items, the separator as an etched line, a check mark before a checked
// item. A line along its bottom sets the bar off from the client. The selected title or item is
// drawn in the menu highlight colours (white on dark grey), a disabled one greyed.
#include <algorithm>

#include "kit/kit.h"
#include "menu_paint.h"

namespace pm::ctl {
namespace {

using namespace pm::kit;

constexpr LONG kBack = CLR_PALEGRAY;
constexpr LONG kText = CLR_BLACK;
constexpr LONG kGreyed = CLR_DARKGRAY;
constexpr LONG kHiliteBack = CLR_DARKGRAY;
constexpr LONG kHiliteText = CLR_WHITE;

LONG ForeOf(const MenuItemState& item, bool hilited) {
  if (item.attribute & MIA_DISABLED) return kGreyed;
  return hilited ? kHiliteText : kText;
}

void Label(HPS hps, const MenuItemState& item, LONG x, const Box& box, LONG fore, LONG back) {
  const RECTL r{x, box.y, box.x + box.cx, box.y + box.cy};
  DrawText(hps, item.text, r, fore, back, DT_LEFT | DT_VCENTER);
}

void PaintBar(HPS hps, HWND hwnd, const MenuState& s) {
  const Box b = Bounds(hwnd);
  Fill(hps, b, kBack);
  // A line along the bottom sets the bar off from a client of the same grey.
  Fill(hps, {b.x, b.y, b.cx, 1}, CLR_DARKGRAY);
  const BarLayout layout = BarLayoutOf(hwnd, s);
  const LONG pad = Metrics(hwnd).avgCharWidth;
  for (size_t i = 0; i < s.items.size() && i < layout.items.size(); ++i) {
    const MenuItemState& item = s.items[i];
    const Box box = layout.items[i];
    const bool hilited = static_cast<int>(i) == s.hilite;
    if (hilited) Fill(hps, {box.x, box.y + 1, box.cx, box.cy - 2}, kHiliteBack);
    Label(hps, item, box.x + pad, box, ForeOf(item, hilited), hilited ? kHiliteBack : kBack);
  }
}

// A tick two pixels thick, centred in a square of `side` with its lower-left at (x, y).
void CheckMark(HPS hps, LONG x, LONG y, LONG side, LONG colour) {
  GpiSetColor(hps, colour);
  const POINTL start{x + 1, y + side / 2}, bottom{x + side / 3 + 1, y + 1},
      end{x + side - 1, y + side - 2};
  for (LONG d = 0; d < 2; ++d) {
    POINTL a{start.x, start.y - d}, m{bottom.x, bottom.y + 1 - d}, e{end.x, end.y - d};
    GpiMove(hps, &a);
    GpiLine(hps, &m);
    GpiLine(hps, &e);
  }
}

void PaintPullDown(HPS hps, HWND hwnd, const MenuState& s) {
  const Box b = Bounds(hwnd);
  Fill(hps, b, kBack);
  Edges(hps, b, CLR_WHITE, CLR_BLACK);
  Edges(hps, {b.x + 1, b.y + 1, b.cx - 2, b.cy - 2}, kBack, CLR_DARKGRAY);
  const PullDownLayout layout = PullDownLayoutOf(hwnd, s);
  const LONG side = std::max<LONG>(6, Metrics(hwnd).height * 3 / 4);
  for (size_t i = 0; i < s.items.size() && i < layout.items.size(); ++i) {
    const MenuItemState& item = s.items[i];
    const Box box = layout.items[i];
    if (item.style & MIS_SEPARATOR) {
      const LONG y = box.y + box.cy / 2;
      Fill(hps, {box.x + 2, y, box.cx - 4, 1}, CLR_DARKGRAY);
      Fill(hps, {box.x + 2, y - 1, box.cx - 4, 1}, CLR_WHITE);
      continue;
    }
    const bool hilited = static_cast<int>(i) == s.hilite;
    const LONG back = hilited ? kHiliteBack : kBack;
    if (hilited) Fill(hps, box, back);
    const LONG fore = ForeOf(item, hilited);
    if (item.attribute & MIA_CHECKED)
      CheckMark(hps, layout.checkX, box.y + (box.cy - side) / 2, side, fore);
    Label(hps, item, layout.textX, box, fore, back);
  }
}

}  // namespace

void PaintMenu(HWND hwnd, const MenuState& state) {
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  if (state.bar) {
    PaintBar(hps, hwnd, state);
  } else {
    PaintPullDown(hps, hwnd, state);
  }
  WinEndPaint(hps);
}

}  // namespace pm::ctl
