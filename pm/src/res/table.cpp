// SPDX-License-Identifier: MIT
#include "res/table.h"

namespace pm::res {

// Scans the linked table in order, so the first entry matching both type and id wins.
std::optional<std::span<const uint8_t>> FindResource(uint16_t type, uint16_t id) {
  for (const ResourceEntry& entry : LinkedResources()) {
    if (entry.type == type && entry.id == id) return entry.bytes;
  }
  return std::nullopt;
}

}  // namespace pm::res
