// SPDX-License-Identifier: MIT
// Keyboard navigation among a dialog's items, as pure functions over the items in sibling
// order (template order). Tab and Shift+Tab go from tab stop to tab stop over the whole dialog;
// the arrow keys go round the group of the focused item, a group running from an item with
// WS_GROUP to the next one. Both wrap, and both pass over items that cannot take the focus
// (hidden, disabled, or a static such as a group box).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

namespace pm::dlg {

struct NavItem {
  bool tabStop = false;    // WS_TABSTOP
  bool group = false;      // WS_GROUP: opens a group
  bool focusable = false;  // visible, enabled and not a static
};

enum class Direction : uint8_t { Forward, Backward };

// The first focusable tab stop; without any, the first focusable item.
std::optional<size_t> FirstTabItem(std::span<const NavItem> items);

// The next (previous) focusable tab stop after (before) `from`, wrapping; `from` itself when it
// is the only one. With no `from`, the first (last) one.
std::optional<size_t> NextTabItem(std::span<const NavItem> items, std::optional<size_t> from,
                                  Direction dir);

// [begin, end) of the group that holds item `index`; the first item opens a group in any case.
std::pair<size_t, size_t> GroupRange(std::span<const NavItem> items, size_t index);

// The next (previous) focusable item of the group of `from`, wrapping within the group;
// `from` itself when no other item of the group can take the focus.
std::optional<size_t> NextGroupItem(std::span<const NavItem> items, size_t from, Direction dir);

// What a key that reaches the dialog does.
enum class KeyAction : uint8_t {
  None,
  NextTab,
  PrevTab,
  NextInGroup,
  PrevInGroup,
  PressFocused,  // Enter on a push button
  PressDefault,  // Enter anywhere else
  Cancel,        // Escape: WM_COMMAND DID_CANCEL
};

struct KeyInput {
  uint16_t flags = 0;  // KC_* of WM_CHAR
  uint16_t vk = 0;     // VK_* when KC_VIRTUALKEY
  bool focusIsPushButton = false;
};

KeyAction ActionForKey(const KeyInput& key);

}  // namespace pm::dlg
