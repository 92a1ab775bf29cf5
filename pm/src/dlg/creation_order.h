// SPDX-License-Identifier: MIT
// The order in which a dialog's windows are made from its template: items are stored in tree
// order, the dialog first and each item followed by its children (cChildren counts the direct
// ones), and are created in that order, each inside its parent. That order is also the
// order of the siblings, for the z-order and for the keyboard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pm::dlg {

inline constexpr size_t kNoParent = static_cast<size_t>(-1);

struct CreateStep {
  size_t item = 0;
  size_t parent = kNoParent;  // template index of the parent item; none for the dialog
  bool operator==(const CreateStep&) const = default;
};

// One step per item, given each item's cChildren in template order. Nothing when the counts do
// not describe exactly one tree over all the items (a count running past the end, or items left
// over after the dialog's tree).
std::optional<std::vector<CreateStep>> CreationOrder(std::span<const uint16_t> children);

}  // namespace pm::dlg
