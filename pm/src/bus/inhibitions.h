// SPDX-License-Identifier: MIT
// The inhibitions that programs on the session bus hold, each under a cookie and its holder's
// unique bus name. Bounded: a peer cannot make the table grow without end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pm::bus {

class Inhibitions {
 public:
  static constexpr size_t kPerHolder = 8;
  static constexpr size_t kInAll = 64;

  // A new inhibition of `holder`: its cookie (never 0), or 0 when a limit is reached.
  uint32_t Add(std::string_view holder);
  // Lifts `cookie` if `holder` holds it; another holder's cookie is left alone.
  bool Remove(uint32_t cookie, std::string_view holder);
  // The holder left the bus: all it held goes.
  void RemoveHolder(std::string_view holder);
  bool Held() const { return !held_.empty(); }
  bool Holds(std::string_view holder) const;
  size_t size() const { return held_.size(); }
  // Where the next cookie is looked for: tests start the counter near its wrap.
  void SetNextCookieForTesting(uint32_t next) { next_ = next; }

 private:
  struct Entry {
    uint32_t cookie;
    std::string holder;
  };
  bool InUse(uint32_t cookie) const;
  std::vector<Entry> held_;
  uint32_t next_ = 1;
};

}  // namespace pm::bus
