// SPDX-License-Identifier: MIT
// Dialog navigation: index walks over the item list with wrap-around.
#include "navigation.h"

#include "pm/pmwin.h"

namespace pm::dlg {
namespace {

// The index `step` places after `at` within [begin, end), wrapping.
size_t Step(size_t at, size_t begin, size_t end, Direction dir) {
  // Expects a non-empty range that holds `at`. In [2, 5), forward from 4 gives 2 and backward from
  // 2 gives 4.
  if (dir == Direction::Forward) return at + 1 == end ? begin : at + 1;
  return at == begin ? end - 1 : at - 1;
}

bool IsTabStop(const NavItem& item) { return item.focusable && item.tabStop; }

}  // namespace

std::optional<size_t> FirstTabItem(std::span<const NavItem> items) {
  for (size_t i = 0; i < items.size(); ++i)
    if (IsTabStop(items[i])) return i;
  // Reached only when no focusable item is a tab stop. NextTabItem has no such second pass and
  // gives nullopt there.
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].focusable) return i;
  return std::nullopt;
}

std::optional<size_t> NextTabItem(std::span<const NavItem> items, std::optional<size_t> from,
                                  Direction dir) {
  const size_t n = items.size();
  // An index past the end counts as no starting point, so Step never sees it.
  if (!from || *from >= n) {
    for (size_t k = 0; k < n; ++k) {
      // Backward mirrors k: with n = 4 the items are tried as 3, 2, 1, 0.
      const size_t i = dir == Direction::Forward ? k : n - 1 - k;
      if (IsTabStop(items[i])) return i;
    }
    return std::nullopt;
  }
  size_t at = *from;
  // Taking n steps makes `from` the last item tried: with n = 3 and `from` 1, forward tries 2, 0,
  // 1.
  for (size_t k = 0; k < n; ++k) {
    at = Step(at, 0, n, dir);
    if (IsTabStop(items[at])) return at;
  }
  return std::nullopt;
}

std::pair<size_t, size_t> GroupRange(std::span<const NavItem> items, size_t index) {
  if (index >= items.size()) return {items.size(), items.size()};
  size_t begin = index;
  while (begin > 0 && !items[begin].group) --begin;
  // Starts past `index`, so that the item's own group flag does not close its group. With groups
  // opening at 0 and 3 of 5 items, index 1 gives {0, 3} and index 4 gives {3, 5}.
  size_t end = index + 1;
  while (end < items.size() && !items[end].group) ++end;
  return {begin, end};
}

std::optional<size_t> NextGroupItem(std::span<const NavItem> items, size_t from, Direction dir) {
  if (from >= items.size()) return std::nullopt;
  const auto [begin, end] = GroupRange(items, from);
  size_t at = from;
  // k only counts steps, one for each item of the group, so the walk ends on `from` itself.
  for (size_t k = begin; k < end; ++k) {
    at = Step(at, begin, end, dir);
    if (items[at].focusable) return at;
  }
  return std::nullopt;
}

KeyAction ActionForKey(const KeyInput& key) {
  if ((key.flags & KC_KEYUP) || !(key.flags & KC_VIRTUALKEY)) return KeyAction::None;
  // Shift is let through, since it turns Tab into PrevTab below.
  if (key.flags & (KC_CTRL | KC_ALT)) return KeyAction::None;
  const bool shift = key.flags & KC_SHIFT;
  switch (key.vk) {
    case VK_TAB:
      return shift ? KeyAction::PrevTab : KeyAction::NextTab;
    case VK_BACKTAB:
      return KeyAction::PrevTab;
    case VK_RIGHT:
    case VK_DOWN:
      return KeyAction::NextInGroup;
    case VK_LEFT:
    case VK_UP:
      return KeyAction::PrevInGroup;
    case VK_ENTER:
    case VK_NEWLINE:
      return key.focusIsPushButton ? KeyAction::PressFocused : KeyAction::PressDefault;
    case VK_ESC:
      return KeyAction::Cancel;
    default:
      return KeyAction::None;
  }
}

}  // namespace pm::dlg
