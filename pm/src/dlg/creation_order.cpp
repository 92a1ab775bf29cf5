// SPDX-License-Identifier: MIT
// Template tree walk without recursion: a stack of the items still owed children.
#include "creation_order.h"

namespace pm::dlg {

std::optional<std::vector<CreateStep>> CreationOrder(std::span<const uint16_t> children) {
  if (children.empty()) return std::nullopt;
  struct Open {
    size_t item;
    size_t owed;
  };
  std::vector<CreateStep> steps;
  std::vector<Open> open;
  steps.reserve(children.size());
  for (size_t i = 0; i < children.size(); ++i) {
    while (!open.empty() && open.back().owed == 0) open.pop_back();
    if (i > 0 && open.empty()) return std::nullopt;  // beyond the dialog's tree
    CreateStep step{i, kNoParent};
    if (!open.empty()) {
      step.parent = open.back().item;
      --open.back().owed;
    }
    steps.push_back(step);
    open.push_back({i, children[i]});
  }
  for (const Open& o : open)
    if (o.owed != 0) return std::nullopt;  // children promised past the last item
  return steps;
}

}  // namespace pm::dlg
