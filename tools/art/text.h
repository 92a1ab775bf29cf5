// SPDX-License-Identifier: MIT
// Outline fonts rendered with FreeType into coverage masks (build machine only).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "canvas.h"

namespace art {

struct InkBox {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
  bool empty() const { return right < left; }
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

// The bounding box of everything above `threshold` in the mask.
InkBox InkBounds(const Mask& mask, float threshold = 0.02f);

class Font {
 public:
  Font();
  ~Font();
  Font(Font&&) noexcept;
  Font& operator=(Font&&) noexcept;

  // Empty on success, otherwise a message naming the file.
  std::string Open(const std::string& path, int pixel_size);

  // Pen advance of the text in pixels, kerning included.
  int Advance(std::string_view text) const;
  // Renders the text with the pen starting at (x, baseline), combining by maximum.
  void Draw(std::string_view text, int x, int baseline, Mask& into) const;

 private:
  struct Handles;
  std::unique_ptr<Handles> h_;
};

}  // namespace art
