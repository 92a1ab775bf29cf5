// SPDX-License-Identifier: MIT
// What a menu does, as pure functions: the items of one level of a menu template, the layout of
// the bar and of a pull-down from text widths and font metrics, where a pull-down goes on the
// screen, and the keyboard and pointer navigation as a state machine over MenuNav. The window
// procedure (menu.cpp) feeds events in and acts on what comes out; painting is elsewhere.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kit/kit.h"

namespace pm::ctl {

// One item of a menu level; a pull-down's items are in the nested template `submenu` points at.
struct MenuEntry {
  uint16_t style = 0;      // MIS_*
  uint16_t attribute = 0;  // MIA_*
  uint16_t id = 0;
  std::string text;
  std::span<const uint8_t> submenu;  // the pull-down's own template, MIS_SUBMENU items only
};

// The items of the level a menu template describes; nothing when the template does not read.
// Only the bytes its length word names are looked at.
std::optional<std::vector<MenuEntry>> EntriesOf(std::span<const uint8_t> tmpl);

// An item the user can select: not a separator, not static, not disabled.
bool Selectable(uint16_t style, uint16_t attribute);

// ---- Layout -----------------------------------------------------------------------------

struct MenuFont {
  LONG height = 0;     // maximum baseline extent
  LONG charWidth = 0;  // average character width
};

struct BarLayout {
  LONG height = 0;
  std::vector<kit::Box> items;  // in the bar's coordinates, left to right
};

// The bar: the items side by side from the left, each its text wide plus a character's width
// on either side, all as high as the bar, which is a line of text and a margin.
BarLayout LayOutBar(std::span<const LONG> textWidths, MenuFont font);

struct PullDownItem {
  LONG textWidth = 0;
  bool separator = false;
};

struct PullDownLayout {
  LONG cx = 0;
  LONG cy = 0;
  std::vector<kit::Box> items;  // in the pull-down's coordinates, top to bottom
  LONG checkX = 0;              // left edge of the check-mark column
  LONG textX = 0;               // where item texts start
};

// A pull-down: items stacked from the top inside a raised border, a column for the check mark
// before the texts, at least `minWidth` wide (the bar item it hangs from).
PullDownLayout LayOutPullDown(std::span<const PullDownItem> items, MenuFont font, LONG minWidth);

// The border a pull-down draws around its items.
inline constexpr LONG kPullDownBorder = 2;

// The index of the box holding the point, or -1.
int ItemAt(std::span<const kit::Box> boxes, LONG x, LONG y);

// Where a pull-down of cx by cy goes for the bar item at `item` (desktop coordinates): its
// upper-left corner at the item's lower-left, moved left to stay on the screen, and above the
// item when there is no room below. Returns its lower-left corner.
POINTL PlacePullDown(const kit::Box& item, LONG cx, LONG cy, LONG screenCx, LONG screenCy);

// ---- Navigation -------------------------------------------------------------------------

// What navigation needs to know of the menu: for every bar item whether it can be selected and,
// when it has a pull-down, which of that pull-down's items can.
struct BarItemShape {
  bool selectable = false;
  bool pullDown = false;
  std::vector<bool> items;  // selectability of the pull-down's items
};
using MenuShape = std::vector<BarItemShape>;

enum class MenuMode : uint8_t {
  Off,   // not in menu mode
  Bar,   // a bar item selected, no pull-down open
  Open,  // the pull-down of the selected bar item open
};

struct MenuNav {
  MenuMode mode = MenuMode::Off;
  int bar = -1;           // selected bar item
  int item = -1;          // highlighted item of the open pull-down, -1 none
  bool tracking = false;  // pointer button 1 held since a press on the menu
  bool operator==(const MenuNav&) const = default;
};

// An item chosen: a pull-down item, or with item -1 a bar item without a pull-down.
struct MenuChoice {
  int bar = -1;
  int item = -1;
  bool operator==(const MenuChoice&) const = default;
};

struct MenuStep {
  MenuNav next;
  std::optional<MenuChoice> chosen;  // the menu ends when something is chosen
};

enum class MenuKey : uint8_t {
  Toggle,  // F10, or Alt pressed and released alone: into menu mode and out again
  Left,
  Right,
  Up,
  Down,
  Enter,
  Escape,
};

// The navigation key a WM_CHAR is (flags and virtual key as the message carries them).
std::optional<MenuKey> KeyOf(uint16_t fs, uint16_t vk);

MenuStep StepKey(const MenuShape& shape, const MenuNav& now, MenuKey key);

enum class PointerEvent : uint8_t { Press, Move, Release };

struct MenuHit {
  enum class Where : uint8_t { None, Bar, PullDown } where = Where::None;
  int index = -1;  // the item under the pointer, -1 on no item
};

MenuStep StepPointer(const MenuShape& shape, const MenuNav& now, MenuHit hit, PointerEvent event);

// The state after MM_SELECTITEM selects pull-down item `item` of bar item `bar` (-1: the bar
// item itself), or nothing when it cannot be selected.
std::optional<MenuNav> SelectItem(const MenuShape& shape, int bar, int item);

// The first selectable item of a pull-down, -1 when there is none.
int FirstSelectable(const std::vector<bool>& items);

}  // namespace pm::ctl
