// SPDX-License-Identifier: MIT
// Pictures as the generator builds them: palette indices, top row first, plus an
// opacity mask for pointers. The OS/2 writers flip to bottom-up on output.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace art {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

using Palette16 = std::array<Rgb, 16>;

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> index;  // width * height entries, top row first, values 0-15
  Palette16 palette{};

  IndexedImage(int w, int h) : width(w), height(h), index(static_cast<std::size_t>(w * h), 0) {}
  std::uint8_t& at(int x, int y) { return index[static_cast<std::size_t>(y * width + x)]; }
  std::uint8_t at(int x, int y) const { return index[static_cast<std::size_t>(y * width + x)]; }
};

// A 32 x 32 pointer or icon: colours plus which pixels are opaque (AND bit 0).
struct PointerImage {
  IndexedImage colour{32, 32};
  std::vector<bool> opaque = std::vector<bool>(32 * 32, false);  // top row first
};

}  // namespace art
