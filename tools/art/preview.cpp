// SPDX-License-Identifier: MIT
// Binary PPM (P6) output of indexed images and pointers.
#include "preview.h"

#include <string>

namespace art {
namespace {

// Turns indexed images and pointers into binary PPM data in memory: a text header with the size
// and the maximum value 255, then three bytes a pixel, red first. Both renderers append pixels in
// row order after the header.
std::vector<std::uint8_t> PpmHeader(int w, int h) {
  const std::string head = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  return {head.begin(), head.end()};
}

void Put(std::vector<std::uint8_t>& out, Rgb c) {
  out.push_back(c.r);
  out.push_back(c.g);
  out.push_back(c.b);
}

}  // namespace

std::vector<std::uint8_t> PointerPreview(const PointerImage& image, int scale) {
  const int size = 32 * scale;
  std::vector<std::uint8_t> out = PpmHeader(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int px = x / scale, py = y / scale;
      if (image.opaque[static_cast<std::size_t>(py * 32 + px)]) {
        Put(out, image.colour.palette[image.colour.at(px, py)]);
      } else {
        // Tested on output coordinates, so the squares stay 4 output pixels wide at any scale: on
        // the top row x 0 to 3 is dark, 4 to 7 lighter.
        const bool dark = ((x / 4) + (y / 4)) % 2 == 0;
        Put(out, dark ? Rgb{0, 110, 110} : Rgb{0, 140, 140});
      }
    }
  }
  return out;
}

std::vector<std::uint8_t> ImagePreview(const IndexedImage& image) {
  std::vector<std::uint8_t> out = PpmHeader(image.width, image.height);
  for (std::uint8_t i : image.index) Put(out, image.palette[i & 0x0F]);
  return out;
}

}  // namespace art
