// SPDX-License-Identifier: MIT
// Software drawing for the headless host.
#include "host/headless/raster.h"

#include <algorithm>
#include <cstdlib>

namespace pm::host::headless {

// Callers count y upwards while rows are stored from the top; At and Set do the flip and ignore
// points outside, so the drawing routines can pass coordinates that miss the raster. RasterSurface
// draws through them into a raster it does not own, within clip_. Resize drops the old picture and
// clamps each side, a negative one to 0.
void Raster::Resize(int32_t cx, int32_t cy, Argb fill) {
  cx_ = std::clamp(cx, 0, kMaxRasterSide);
  cy_ = std::clamp(cy, 0, kMaxRasterSide);
  // A new buffer rather than assign: a window made smaller gives the memory back (the Wayland
  // host keeps its windows' rasters for as long as they live).
  pixels_ = std::vector<Argb>(static_cast<size_t>(cx_) * cy_, fill);
}

Argb Raster::At(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= cx_ || y >= cy_) return 0;
  // In a raster 10 high, y 0 is the last stored row, 9.
  return pixels_[static_cast<size_t>(cy_ - 1 - y) * cx_ + x];
}

void Raster::Set(int32_t x, int32_t y, Argb v) {
  if (x < 0 || y < 0 || x >= cx_ || y >= cy_) return;
  pixels_[static_cast<size_t>(cy_ - 1 - y) * cx_ + x] = v;
}

bool RasterSurface::InClip(int32_t x, int32_t y) const {
  return x >= clip_.x && y >= clip_.y && x < clip_.x + clip_.cx && y < clip_.y + clip_.cy;
}

// Rectangle, clip and raster are intersected once, so the loop needs no InClip; an empty
// intersection draws nothing.
void RasterSurface::FillRect(const Rect& r, Argb colour) {
  const int32_t x0 = std::max({r.x, clip_.x, 0});
  const int32_t y0 = std::max({r.y, clip_.y, 0});
  const int32_t x1 = std::min({r.x + r.cx, clip_.x + clip_.cx, raster_.cx()});
  const int32_t y1 = std::min({r.y + r.cy, clip_.y + clip_.cy, raster_.cy()});
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) raster_.Set(x, y, colour);
}

namespace {
Argb Blend(Argb dst, Argb src, uint32_t alpha) {
  auto mix = [&](int shift) {
    const uint32_t d = (dst >> shift) & 0xFF;
    const uint32_t s = (src >> shift) & 0xFF;
    // Adding 127 rounds to the nearest value: 200 over 100 at alpha 128 gives 38427 / 255, so 150.
    // Alpha 255 yields the source exactly.
    return ((s * alpha + d * (255 - alpha) + 127) / 255) << shift;
  };
  return 0xFF000000 | mix(16) | mix(8) | mix(0);
}
}  // namespace

void RasterSurface::DrawMask(Point at, const Mask& mask, Argb colour) {
  for (int32_t row = 0; row < mask.cy; ++row) {
    // Row 0 is the mask's top: with cy 3 it lands at at.y + 2.
    const int32_t y = at.y + (mask.cy - 1 - row);
    for (int32_t col = 0; col < mask.cx; ++col) {
      const int32_t x = at.x + col;
      const uint8_t a = mask.alpha[static_cast<size_t>(row) * mask.cx + col];
      if (a == 0 || !InClip(x, y)) continue;
      raster_.Set(x, y, Blend(raster_.At(x, y), colour, a));
    }
  }
}

void RasterSurface::DrawGlyphs(std::span<const PlacedGlyph> glyphs, Argb colour) {
  for (const PlacedGlyph& g : glyphs) DrawMask(g.at, g.mask, colour);
}

void RasterSurface::DrawImage(Point at, const Image& image) {
  for (int32_t row = 0; row < image.cy; ++row) {
    const int32_t y = at.y + (image.cy - 1 - row);
    for (int32_t col = 0; col < image.cx; ++col) {
      const int32_t x = at.x + col;
      const Argb p = image.pixels[static_cast<size_t>(row) * image.cx + col];
      const uint32_t a = p >> 24;
      if (a == 0 || !InClip(x, y)) continue;
      // Colours are not premultiplied, as Blend applies the alpha itself.
      raster_.Set(x, y, a == 255 ? p : Blend(raster_.At(x, y), p, a));
    }
  }
}

// Bresenham's method with dy kept negative; one pass may step both ways. From (0, 0) to (3, 1) it
// sets (0, 0), (1, 0), (2, 1) and (3, 1).
void RasterSurface::DrawLine(Point from, Point to, Argb colour) {
  int32_t x = from.x, y = from.y;
  const int32_t dx = std::abs(to.x - x), sx = x < to.x ? 1 : -1;
  const int32_t dy = -std::abs(to.y - y), sy = y < to.y ? 1 : -1;
  int32_t err = dx + dy;
  for (;;) {
    if (InClip(x, y)) raster_.Set(x, y, colour);
    if (x == to.x && y == to.y) break;
    const int32_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

}  // namespace pm::host::headless
