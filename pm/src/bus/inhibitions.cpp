// SPDX-License-Identifier: MIT
// The table of inhibitions (inhibitions.h).
#include "bus/inhibitions.h"

#include <algorithm>

namespace pm::bus {

bool Inhibitions::InUse(uint32_t cookie) const {
  return std::any_of(held_.begin(), held_.end(),
                     [&](const Entry& e) { return e.cookie == cookie; });
}

uint32_t Inhibitions::Add(std::string_view holder) {
  if (held_.size() >= kInAll) return 0;
  const auto mine =
      std::count_if(held_.begin(), held_.end(), [&](const Entry& e) { return e.holder == holder; });
  if (static_cast<size_t>(mine) >= kPerHolder) return 0;
  // Cookies count up and skip 0 and any still held, so a lifted cookie is not soon reused.
  while (next_ == 0 || InUse(next_)) ++next_;
  const uint32_t cookie = next_++;
  held_.push_back({cookie, std::string(holder)});
  return cookie;
}

bool Inhibitions::Remove(uint32_t cookie, std::string_view holder) {
  auto it = std::find_if(held_.begin(), held_.end(),
                         [&](const Entry& e) { return e.cookie == cookie && e.holder == holder; });
  if (it == held_.end()) return false;
  held_.erase(it);
  return true;
}

bool Inhibitions::Holds(std::string_view holder) const {
  return std::any_of(held_.begin(), held_.end(),
                     [&](const Entry& e) { return e.holder == holder; });
}

void Inhibitions::RemoveHolder(std::string_view holder) {
  std::erase_if(held_, [&](const Entry& e) { return e.holder == holder; });
}

}  // namespace pm::bus
