// SPDX-License-Identifier: MIT
// Positions and sizes on their way to the wire, where a position has 16 signed bits and a size
// 16 unsigned ones: clamped here, at the host's entry, rather than cut short by the encoding.
#pragma once

#include <algorithm>
#include <cstdint>

namespace pm::host::x11 {

struct WireRect {
  int16_t x = 0, y = 0;
  uint16_t cx = 1, cy = 1;
};

// X coordinates (y down), of any size: a window's position within the 16-bit range, its size
// from 1 (X has no empty windows) to 65535.
constexpr WireRect ToWire(int64_t x, int64_t y, int64_t cx, int64_t cy) {
  auto pos = [](int64_t v) {
    return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
  };
  auto size = [](int64_t v) {
    return static_cast<uint16_t>(std::clamp<int64_t>(v, 1, UINT16_MAX));
  };
  return {pos(x), pos(y), size(cx), size(cy)};
}

}  // namespace pm::host::x11
