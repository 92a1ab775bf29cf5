// SPDX-License-Identifier: MIT
// Finding and decoding the image of an icon or bitmap static, from the linked resources.
// Decoded at each paint: a static is painted rarely.
#include "static_image.h"

namespace pm::ctl {

std::optional<uint16_t> ResourceIdOf(std::string_view text) {
  if (text.size() >= 2 && static_cast<uint8_t>(text[0]) == 0xFF) {
    const uint16_t lo = static_cast<uint8_t>(text[1]);
    const uint16_t hi = text.size() >= 3 ? static_cast<uint8_t>(text[2]) : 0;
    return static_cast<uint16_t>(lo | (hi << 8));
  }
  if (text.size() < 2 || text.size() > 6 || text[0] != '#') return std::nullopt;
  uint32_t id = 0;
  for (char ch : text.substr(1)) {
    if (ch < '0' || ch > '9') return std::nullopt;
    id = id * 10 + static_cast<uint32_t>(ch - '0');
  }
  if (id > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(id);
}

std::optional<kit::Pixels> LoadStaticImage(ULONG kind, std::string_view text) {
  const std::optional<uint16_t> id = ResourceIdOf(text);
  if (!id) return std::nullopt;
  return kit::LoadImage(kind == SS_BITMAP ? RT_BITMAP : RT_POINTER, *id);
}

}  // namespace pm::ctl
