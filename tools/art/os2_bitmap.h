// SPDX-License-Identifier: MIT
// Serialises generated images into the OS/2 bitmap file forms the resources use:
// a colour pointer/icon without array header, and a version-2 "BM" bitmap.
#pragma once

#include <cstdint>
#include <vector>

#include "image.h"

namespace art {

enum class PointerKind { kColorIcon, kColorPointer };  // "CI", "CP"

// Two BITMAPFILEHEADERs (1-bit AND/XOR mask of height 64, then the 4-bit colour image),
// 874 bytes for a 32 x 32 image. XOR bits are always 0.
std::vector<std::uint8_t> EncodePointer(const PointerImage& image, PointerKind kind);

// Version-2 file header and BITMAPINFOHEADER2 (cbFix 64), a 256-entry RGB2 table of which
// the first 16 are the image's palette, then 4-bit rows bottom first, padded to 4 bytes.
// cb_image is written as given: the field is informative and readers must not trust it.
std::vector<std::uint8_t> EncodeBitmap2(const IndexedImage& image, std::uint32_t cb_image);

}  // namespace art
