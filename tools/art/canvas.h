// SPDX-License-Identifier: MIT
// True-colour working surfaces of the About picture: an RGB canvas and coverage masks,
// top row first, with the few compositing operations the picture needs.
#pragma once

#include <cstddef>
#include <vector>

namespace art {

struct Colour {
  float r = 0, g = 0, b = 0;  // 0..255
};

inline Colour Lerp(Colour a, Colour b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

class Mask {
 public:
  Mask(int w, int h) : width_(w), height_(h), v_(static_cast<std::size_t>(w * h), 0.0f) {}
  int width() const { return width_; }
  int height() const { return height_; }
  float at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0.0f;
    return v_[static_cast<std::size_t>(y * width_ + x)];
  }
  float& ref(int x, int y) { return v_[static_cast<std::size_t>(y * width_ + x)]; }

  // Grey-level dilation by a disc of `radius` pixels, with a soft rim.
  Mask Dilated(float radius) const;
  // Three box blurs of the given radius, close to a Gaussian.
  Mask Blurred(int radius) const;
  // The mask moved by (dx, dy) pixels; what moves in is 0.
  Mask Shifted(int dx, int dy) const;
  // max(0, this - other)
  Mask Minus(const Mask& other) const;

 private:
  int width_, height_;
  std::vector<float> v_;
};

class Canvas {
 public:
  Canvas(int w, int h) : width_(w), height_(h), c_(static_cast<std::size_t>(w * h)) {}
  int width() const { return width_; }
  int height() const { return height_; }
  Colour& ref(int x, int y) { return c_[static_cast<std::size_t>(y * width_ + x)]; }
  const Colour& at(int x, int y) const { return c_[static_cast<std::size_t>(y * width_ + x)]; }

  // Paints `colour` through `mask` at `opacity`.
  void Paint(const Mask& mask, Colour colour, float opacity = 1.0f);

 private:
  int width_, height_;
  std::vector<Colour> c_;
};

}  // namespace art
