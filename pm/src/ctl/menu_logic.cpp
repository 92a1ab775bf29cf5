// SPDX-License-Identifier: MIT
// Menu items, layout and navigation as pure functions. Navigation follows PM's menus: the menu
// key selects the first bar title; Left and Right walk the bar, wrapping; Down or Enter open
// the pull-down with its first selectable item; Up and Down walk it, wrapping over separators
// and disabled items; Enter chooses; Escape closes the pull-down, then leaves menu mode. With
// the pointer: a press on a title opens its pull-down (a press on the open title closes it),
// moving along the bar switches pull-downs, a release on an item chooses it, a press elsewhere
// ends the menu.
#include "menu_logic.h"

#include <algorithm>

#include "res/menu_template.h"

namespace pm::ctl {
namespace {

// Room around texts, in pixels.
constexpr LONG kBarMarginY = 3;
constexpr LONG kItemMarginY = 2;
constexpr LONG kSeparatorHeight = 8;

bool In(const MenuShape& shape, int bar) {
  return bar >= 0 && bar < static_cast<int>(shape.size());
}

bool ItemSelectable(const BarItemShape& b, int item) {
  return item >= 0 && item < static_cast<int>(b.items.size()) && b.items[item];
}

// The next selectable bar item from `from` in direction `dir`, wrapping; `from` when no other.
int NextBar(const MenuShape& shape, int from, int dir) {
  const int n = static_cast<int>(shape.size());
  for (int step = 1; step <= n; ++step) {
    const int i = ((from + dir * step) % n + n) % n;
    if (shape[i].selectable) return i;
  }
  return from;
}

// The next selectable pull-down item, wrapping; from none, Down takes the first and Up the last.
int NextItem(const std::vector<bool>& items, int from, int dir) {
  const int n = static_cast<int>(items.size());
  if (n == 0) return -1;
  if (from < 0) from = dir > 0 ? -1 : n;
  for (int step = 1; step <= n; ++step) {
    const int i = ((from + dir * step) % n + n) % n;
    if (items[i]) return i;
  }
  return from >= 0 && from < n ? from : -1;
}

// Bar item `bar` selected: its pull-down open when it has one, with `item` highlighted.
MenuNav SelectBar(const MenuShape& shape, int bar, int item, bool tracking) {
  if (shape[bar].pullDown) return {MenuMode::Open, bar, item, tracking};
  return {MenuMode::Bar, bar, -1, tracking};
}

MenuStep Stay(const MenuNav& now) { return {now, std::nullopt}; }
MenuStep End() { return {MenuNav{}, std::nullopt}; }
MenuStep Choose(int bar, int item) { return {MenuNav{}, MenuChoice{bar, item}}; }

}  // namespace

std::optional<std::vector<MenuEntry>> EntriesOf(std::span<const uint8_t> tmpl) {
  auto level = res::ReadMenuTemplate(tmpl);
  if (!level) return std::nullopt;
  // The reader checked every length, so the nested templates can be found by walking the
  // items again: 6 bytes, the text with its NUL, then the pull-down's own template.
  std::vector<MenuEntry> out;
  size_t pos = res::kMenuHeaderSize;
  for (const res::MenuItem& item : level->items) {
    MenuEntry e{item.style, item.attribute, item.id, item.text, {}};
    pos += res::kMenuItemSize;
    if (item.style & MIS_TEXT) pos += item.text.size() + 1;
    if (item.submenu) {
      e.submenu = tmpl.subspan(pos, item.submenu->cb);
      pos += item.submenu->cb;
    }
    out.push_back(std::move(e));
  }
  return out;
}

bool Selectable(uint16_t style, uint16_t attribute) {
  return !(style & (MIS_SEPARATOR | MIS_STATIC)) && !(attribute & MIA_DISABLED);
}

BarLayout LayOutBar(std::span<const LONG> textWidths, MenuFont font) {
  BarLayout out;
  out.height = font.height + 2 * kBarMarginY;
  LONG x = font.charWidth / 2;
  for (LONG w : textWidths) {
    const LONG cx = w + 2 * font.charWidth;
    out.items.push_back({x, 0, cx, out.height});
    x += cx;
  }
  return out;
}

PullDownLayout LayOutPullDown(std::span<const PullDownItem> items, MenuFont font, LONG minWidth) {
  PullDownLayout out;
  const LONG itemHeight = font.height + 2 * kItemMarginY;
  out.checkX = kPullDownBorder + font.charWidth / 2;
  out.textX = out.checkX + font.height;
  LONG widest = 0;
  LONG height = 0;
  for (const PullDownItem& item : items) {
    if (!item.separator) widest = std::max(widest, item.textWidth);
    height += item.separator ? kSeparatorHeight : itemHeight;
  }
  out.cx = std::max(minWidth, out.textX + widest + 2 * font.charWidth + kPullDownBorder);
  out.cy = height + 2 * kPullDownBorder;
  LONG top = out.cy - kPullDownBorder;
  for (const PullDownItem& item : items) {
    const LONG h = item.separator ? kSeparatorHeight : itemHeight;
    top -= h;
    out.items.push_back({kPullDownBorder, top, out.cx - 2 * kPullDownBorder, h});
  }
  return out;
}

int ItemAt(std::span<const kit::Box> boxes, LONG x, LONG y) {
  for (size_t i = 0; i < boxes.size(); ++i)
    if (boxes[i].Contains(x, y)) return static_cast<int>(i);
  return -1;
}

POINTL PlacePullDown(const kit::Box& item, LONG cx, LONG cy, LONG screenCx, LONG screenCy) {
  LONG x = std::max<LONG>(0, std::min(item.x, screenCx - cx));
  LONG y = item.y - cy;
  if (y < 0) {
    const LONG above = item.y + item.cy;
    y = above + cy <= screenCy ? above : 0;
  }
  return {x, y};
}

std::optional<MenuKey> KeyOf(uint16_t fs, uint16_t vk) {
  if (!(fs & KC_VIRTUALKEY)) return std::nullopt;
  if (fs & KC_KEYUP) {
    if (vk == VK_ALT && (fs & KC_LONEKEY)) return MenuKey::Toggle;
    return std::nullopt;
  }
  if (fs & (KC_CTRL | KC_ALT)) return std::nullopt;
  switch (vk) {
    case VK_F10:
      if (fs & (KC_SHIFT | KC_PREVDOWN)) return std::nullopt;
      return MenuKey::Toggle;
    case VK_LEFT:
      return MenuKey::Left;
    case VK_RIGHT:
      return MenuKey::Right;
    case VK_UP:
      return MenuKey::Up;
    case VK_DOWN:
      return MenuKey::Down;
    case VK_ENTER:
    case VK_NEWLINE:
      return MenuKey::Enter;
    case VK_ESC:
      return MenuKey::Escape;
    default:
      return std::nullopt;
  }
}

int FirstSelectable(const std::vector<bool>& items) { return NextItem(items, -1, 1); }

MenuStep StepKey(const MenuShape& shape, const MenuNav& now, MenuKey key) {
  if (now.mode == MenuMode::Off) {
    if (key != MenuKey::Toggle || shape.empty()) return Stay(now);
    const int first = NextBar(shape, -1 + static_cast<int>(shape.size()), 1);
    if (!shape[first].selectable) return Stay(now);
    return {{MenuMode::Bar, first, -1, false}, std::nullopt};
  }
  if (!In(shape, now.bar)) return End();
  const BarItemShape& b = shape[now.bar];
  MenuNav next = now;
  next.tracking = false;
  switch (key) {
    case MenuKey::Toggle:
      return End();
    case MenuKey::Left:
    case MenuKey::Right: {
      const int bar = NextBar(shape, now.bar, key == MenuKey::Right ? 1 : -1);
      if (now.mode == MenuMode::Bar) return {{MenuMode::Bar, bar, -1, false}, std::nullopt};
      // With a pull-down open, the neighbour's opens in its place.
      return {SelectBar(shape, bar, FirstSelectable(shape[bar].items), false), std::nullopt};
    }
    case MenuKey::Up:
    case MenuKey::Down:
      if (now.mode == MenuMode::Bar) {
        if (key == MenuKey::Up || !b.pullDown) return Stay(next);
        return {SelectBar(shape, now.bar, FirstSelectable(b.items), false), std::nullopt};
      }
      next.item = NextItem(b.items, now.item, key == MenuKey::Down ? 1 : -1);
      return {next, std::nullopt};
    case MenuKey::Enter:
      if (now.mode == MenuMode::Bar) {
        if (b.pullDown) {
          return {SelectBar(shape, now.bar, FirstSelectable(b.items), false), std::nullopt};
        }
        return b.selectable ? Choose(now.bar, -1) : Stay(next);
      }
      return ItemSelectable(b, now.item) ? Choose(now.bar, now.item) : Stay(next);
    case MenuKey::Escape:
      if (now.mode == MenuMode::Open) return {{MenuMode::Bar, now.bar, -1, false}, std::nullopt};
      return End();
  }
  return Stay(now);
}

MenuStep StepPointer(const MenuShape& shape, const MenuNav& now, MenuHit hit, PointerEvent event) {
  using Where = MenuHit::Where;
  const bool onBar = hit.where == Where::Bar && In(shape, hit.index);
  const bool onPullDown = hit.where == Where::PullDown && now.mode == MenuMode::Open;
  MenuNav next = now;
  switch (event) {
    case PointerEvent::Press:
      if (onBar) {
        if (now.mode == MenuMode::Open && now.bar == hit.index) return End();
        if (!shape[hit.index].selectable) return Stay(now);
        return {SelectBar(shape, hit.index, -1, true), std::nullopt};
      }
      if (onPullDown) {
        next.item = ItemSelectable(shape[now.bar], hit.index) ? hit.index : -1;
        next.tracking = true;
        return {next, std::nullopt};
      }
      return End();
    case PointerEvent::Move:
      if (now.mode == MenuMode::Off) return Stay(now);
      if (onBar) {
        const bool follow = now.mode == MenuMode::Open || now.tracking;
        if (!follow || hit.index == now.bar || !shape[hit.index].selectable) return Stay(now);
        return {SelectBar(shape, hit.index, -1, now.tracking), std::nullopt};
      }
      if (onPullDown) {
        next.item = ItemSelectable(shape[now.bar], hit.index) ? hit.index : -1;
        return {next, std::nullopt};
      }
      // Off the menu only a drag loses the highlight; a keyboard highlight stays.
      if (now.mode == MenuMode::Open && now.tracking) next.item = -1;
      return {next, std::nullopt};
    case PointerEvent::Release:
      if (!now.tracking || now.mode == MenuMode::Off) return Stay(now);
      next.tracking = false;
      if (onPullDown) {
        if (ItemSelectable(shape[now.bar], hit.index)) return Choose(now.bar, hit.index);
        return {next, std::nullopt};
      }
      if (onBar) {
        const int bar = hit.index;
        if (shape[bar].pullDown) return {next, std::nullopt};  // a click: it stays open
        return shape[bar].selectable ? Choose(bar, -1) : End();
      }
      return End();
  }
  return Stay(now);
}

std::optional<MenuNav> SelectItem(const MenuShape& shape, int bar, int item) {
  if (!In(shape, bar) || !shape[bar].selectable) return std::nullopt;
  if (item < 0) return MenuNav{MenuMode::Bar, bar, -1, false};
  if (!shape[bar].pullDown || !ItemSelectable(shape[bar], item)) return std::nullopt;
  return MenuNav{MenuMode::Open, bar, item, false};
}

}  // namespace pm::ctl
