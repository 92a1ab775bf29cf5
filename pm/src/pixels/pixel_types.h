// SPDX-License-Identifier: MIT
// The pixel types that the host seam and the resource readers are both made of: points, sizes
// and rectangles in PM's coordinates (origin at the lower-left, y upwards), colours, images and
// coverage masks. Nothing else: it stands below both, and either may include it.
#pragma once

#include <cstdint>
#include <span>

namespace pm::pixels {

struct Point {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  int32_t cx = 0;
  int32_t cy = 0;
  bool operator==(const Size&) const = default;
};

// x, y is the lower-left corner; cx, cy the extent. Empty when cx or cy <= 0.
struct Rect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t cx = 0;
  int32_t cy = 0;
  bool operator==(const Rect&) const = default;
  bool Empty() const { return cx <= 0 || cy <= 0; }
};

// 0xAARRGGBB, not premultiplied.
using Argb = uint32_t;

// An image of cx * cy pixels, rows top to bottom.
struct Image {
  int32_t cx = 0;
  int32_t cy = 0;
  std::span<const Argb> pixels;
};

// An 8-bit coverage mask (a rendered glyph), rows top to bottom.
struct Mask {
  int32_t cx = 0;
  int32_t cy = 0;
  std::span<const uint8_t> alpha;
};

}  // namespace pm::pixels
