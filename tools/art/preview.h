// SPDX-License-Identifier: MIT
// PPM renderings of generated images, for looking at them on the build machine.
#pragma once

#include <cstdint>
#include <vector>

#include "image.h"

namespace art {

// The pointer scaled by `scale`, transparent pixels shown as a grey checkerboard.
std::vector<std::uint8_t> PointerPreview(const PointerImage& image, int scale);
std::vector<std::uint8_t> ImagePreview(const IndexedImage& image);

}  // namespace art
