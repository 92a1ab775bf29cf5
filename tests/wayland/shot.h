// SPDX-License-Identifier: MIT
// Screenshots of the compositor's layout with grim (its screencopy), read back as 0xRRGGBB.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wltest {

struct Shot {
  int cx = 0, cy = 0;
  std::vector<uint32_t> rgb;  // rows top to bottom
  uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * cx + x]; }
  bool Empty() const { return rgb.empty(); }
  // Every pixel of the rectangle is `colour`.
  bool All(int x, int y, int w, int h, uint32_t colour) const;
};

// Whether the rectangle differs between two screenshots (false when either is empty).
bool Differs(const Shot& a, const Shot& b, int x, int y, int cx, int cy);

// The whole layout; empty when grim failed. `path` (when given) keeps a PNG too, to look at.
Shot Grim(const std::string& png = "");

}  // namespace wltest
