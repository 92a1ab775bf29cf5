// SPDX-License-Identifier: MIT
// Mask dilation, blur and shifting, and painting a colour through a mask.
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace art {
namespace {

// One horizontal then one vertical running-sum box pass.
void BoxPass(std::vector<float>& v, int w, int h, int r) {
  std::vector<float> tmp(v.size());
  const float scale = 1.0f / static_cast<float>(2 * r + 1);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float s = 0;
      for (int k = -r; k <= r; ++k) {
        // Past the border the edge pixel is repeated, so the sum has 2r + 1 terms everywhere and
        // one scale fits them all.
        const int xx = std::clamp(x + k, 0, w - 1);
        s += v[static_cast<std::size_t>(y * w + xx)];
      }
      tmp[static_cast<std::size_t>(y * w + x)] = s * scale;
    }
  }
  // The second pass reads only tmp, so overwriting v here cannot feed finished pixels into later
  // sums.
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float s = 0;
      for (int k = -r; k <= r; ++k) {
        const int yy = std::clamp(y + k, 0, h - 1);
        s += tmp[static_cast<std::size_t>(yy * w + x)];
      }
      v[static_cast<std::size_t>(y * w + x)] = s * scale;
    }
  }
}

}  // namespace

Mask Mask::Dilated(float radius) const {
  Mask out(width_, height_);
  const int r = static_cast<int>(std::ceil(radius));
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      float best = 0.0f;
      for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
          const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
          // Full weight up to radius - 0.5, none from radius + 0.5 on. With radius 2, a neighbour
          // 2 pixels away counts half and one at (1, 2), distance 2.24, about 0.26.
          const float weight = std::clamp(radius + 0.5f - d, 0.0f, 1.0f);
          if (weight > 0.0f) best = std::max(best, at(x + dx, y + dy) * weight);
        }
      }
      out.ref(x, y) = best;
    }
  }
  return out;
}

Mask Mask::Blurred(int radius) const {
  Mask out = *this;
  // Each pass widens the reach by `radius`, so radius 1 spreads a pixel over 3 to each side;
  // radius 0 changes nothing.
  for (int i = 0; i < 3; ++i) BoxPass(out.v_, width_, height_, radius);
  return out;
}

Mask Mask::Shifted(int dx, int dy) const {
  Mask out(width_, height_);
  for (int y = 0; y < height_; ++y) {
    // Pulls each pixel from where it came from, so every target is written once and at() supplies
    // 0 beyond the edges.
    for (int x = 0; x < width_; ++x) out.ref(x, y) = at(x - dx, y - dy);
  }
  return out;
}

Mask Mask::Minus(const Mask& other) const {
  Mask out(width_, height_);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) out.ref(x, y) = std::max(0.0f, at(x, y) - other.at(x, y));
  }
  return out;
}

void Canvas::Paint(const Mask& mask, Colour colour, float opacity) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      // Coverage and opacity multiply: 0.5 through 0.55 blends 27.5% of the colour in. A mask
      // smaller than the canvas reads as 0 outside itself and leaves those pixels alone.
      const float a = std::clamp(mask.at(x, y) * opacity, 0.0f, 1.0f);
      if (a > 0.0f) ref(x, y) = Lerp(at(x, y), colour, a);
    }
  }
}

}  // namespace art
