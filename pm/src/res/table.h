// SPDX-License-Identifier: MIT
// The resources linked into the program ("resource module NULLHANDLE"): a table generated at
// build time by the resource compiler, looked up by type (RT_*) and id.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace pm::res {

struct ResourceEntry {
  uint16_t type;
  uint16_t id;
  std::span<const uint8_t> bytes;
};

// Defined by the generated source of the noctra_resources library.
std::span<const ResourceEntry> LinkedResources();

std::optional<std::span<const uint8_t>> FindResource(uint16_t type, uint16_t id);

}  // namespace pm::res
