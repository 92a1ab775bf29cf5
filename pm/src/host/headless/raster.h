// SPDX-License-Identifier: MIT
// An ARGB32 raster in memory with a Surface that draws into it. Pixel (x, y) is in PM
// coordinates (y up); rows are stored top to bottom.
#pragma once

#include <cstdint>
#include <vector>

#include "host/host.h"

namespace pm::host::headless {

// A window's content is kept up to this many pixels each way from its lower-left corner; what
// lies beyond is not drawn, so the memory a window takes is bounded (16 MB).
inline constexpr int32_t kMaxRasterSide = 2048;

class Raster {
 public:
  // At most kMaxRasterSide each way.
  void Resize(int32_t cx, int32_t cy, Argb fill);
  int32_t cx() const { return cx_; }
  int32_t cy() const { return cy_; }
  Argb At(int32_t x, int32_t y) const;  // 0 outside
  void Set(int32_t x, int32_t y, Argb v);
  const std::vector<Argb>& pixels() const { return pixels_; }

 private:
  int32_t cx_ = 0;
  int32_t cy_ = 0;
  std::vector<Argb> pixels_;
};

class RasterSurface final : public Surface {
 public:
  explicit RasterSurface(Raster& r) : raster_(r) {}
  void SetClip(const Rect& clip) override { clip_ = clip; }
  void FillRect(const Rect& r, Argb colour) override;
  void DrawMask(Point at, const Mask& mask, Argb colour) override;
  void DrawGlyphs(std::span<const PlacedGlyph> glyphs, Argb colour) override;
  void DrawImage(Point at, const Image& image) override;
  void DrawLine(Point from, Point to, Argb colour) override;

 private:
  bool InClip(int32_t x, int32_t y) const;
  Raster& raster_;
  Rect clip_{0, 0, 1 << 20, 1 << 20};
};

}  // namespace pm::host::headless
