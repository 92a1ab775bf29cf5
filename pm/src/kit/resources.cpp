// SPDX-License-Identifier: MIT
// The kit's resources: the linked resource table, and its bitmaps and pointers decoded.
#include "kit/kit.h"
#include "res/bitmap.h"
#include "res/table.h"

namespace pm::kit {

std::optional<std::span<const uint8_t>> FindResource(ULONG type, ULONG id) {
  if (type > 0xFFFF || id > 0xFFFF) return std::nullopt;
  return res::FindResource(static_cast<uint16_t>(type), static_cast<uint16_t>(id));
}

std::optional<Pixels> LoadImage(ULONG type, ULONG id) {
  if (type != RT_BITMAP && type != RT_POINTER) return std::nullopt;
  const auto bytes = FindResource(type, id);
  if (!bytes) return std::nullopt;
  auto image = type == RT_BITMAP ? res::ReadBitmap(*bytes) : res::ReadPointer(*bytes);
  if (!image) return std::nullopt;
  return Pixels{image->cx, image->cy, std::move(image->pixels)};
}

}  // namespace pm::kit
