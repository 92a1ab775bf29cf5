// SPDX-License-Identifier: MIT
// An in-memory ARGB surface for the font tests: PM coordinates (y upwards), a clip, and the
// coverage blending a host does.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "host/host.h"

namespace fonts_test {

// Callers give y upwards from the bottom row, while pixels_ holds the top row first; Index does
// the flip. The drawing methods ask Inside before they index, but At does not, so its point must
// lie on the surface.
class MemorySurface : public pm::host::Surface {
 public:
  MemorySurface(int32_t cx, int32_t cy, pm::host::Argb background)
      : cx_(cx), cy_(cy), clip_{0, 0, cx, cy}, pixels_(size_t(cx) * size_t(cy), background) {}

  int32_t Width() const { return cx_; }
  int32_t Height() const { return cy_; }
  pm::host::Argb At(int32_t x, int32_t y) const { return pixels_[Index(x, y)]; }
  const std::vector<pm::host::Argb>& Pixels() const { return pixels_; }  // rows top to bottom

  void SetClip(const pm::host::Rect& clip) override { clip_ = clip; }
  // Stores the colour as given, alpha byte included, with no blending.
  void FillRect(const pm::host::Rect& r, pm::host::Argb colour) override {
    for (int32_t y = r.y; y < r.y + r.cy; ++y)
      for (int32_t x = r.x; x < r.x + r.cx; ++x)
        if (Inside(x, y)) pixels_[Index(x, y)] = colour;
  }
  // The mask's lower-left corner goes to `at`: with at.y = 10 and cy = 3, row 0 lands on y = 12
  // and row 2 on y = 10.
  void DrawMask(pm::host::Point at, const pm::host::Mask& mask, pm::host::Argb colour) override {
    ++masks;
    for (int32_t row = 0; row < mask.cy; ++row) {
      const int32_t y = at.y + mask.cy - 1 - row;  // mask rows run top to bottom
      for (int32_t col = 0; col < mask.cx; ++col) {
        const int32_t x = at.x + col;
        const uint8_t a = mask.alpha[size_t(row) * size_t(mask.cx) + size_t(col)];
        if (a != 0 && Inside(x, y)) pixels_[Index(x, y)] = Blend(pixels_[Index(x, y)], colour, a);
      }
    }
  }
  void DrawGlyphs(std::span<const pm::host::PlacedGlyph> glyphs, pm::host::Argb colour) override {
    for (const pm::host::PlacedGlyph& g : glyphs) DrawMask(g.at, g.mask, colour);
  }
  void DrawImage(pm::host::Point, const pm::host::Image&) override {}
  void DrawLine(pm::host::Point, pm::host::Point, pm::host::Argb) override {}

  // Counts DrawMask calls, one for each glyph of DrawGlyphs too, even when the clip hides every
  // pixel.
  int masks = 0;

 private:
  // The clip may reach past the surface, so both bounds are tested; right and top edges are
  // exclusive.
  bool Inside(int32_t x, int32_t y) const {
    return x >= std::max(0, clip_.x) && y >= std::max(0, clip_.y) &&
           x < std::min(cx_, clip_.x + clip_.cx) && y < std::min(cy_, clip_.y + clip_.cy);
  }
  // On a 4 x 3 surface (1, 0) gives 2 * 4 + 1 = 9.
  size_t Index(int32_t x, int32_t y) const { return size_t(cy_ - 1 - y) * size_t(cx_) + size_t(x); }
  static pm::host::Argb Blend(pm::host::Argb dst, pm::host::Argb src, uint8_t a) {
    pm::host::Argb out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      const uint32_t d = (dst >> shift) & 0xFF;
      const uint32_t s = (src >> shift) & 0xFF;
      // Adding 127 rounds to nearest: coverage 255 gives exactly the source, 0 the old value.
      out |= ((s * a + d * (255u - a) + 127u) / 255u) << shift;
    }
    return out;
  }

  int32_t cx_;
  int32_t cy_;
  pm::host::Rect clip_;
  std::vector<pm::host::Argb> pixels_;
};

}  // namespace fonts_test
