// SPDX-License-Identifier: MIT
// Reader of the OS/2 bitmap file format: bitmaps ("BM") and pointers and icons, monochrome
// ("PT", "IC": one 1-bit AND/XOR mask of twice the height) or colour ("CP", "CI": the mask's
// header followed by the colour bitmap's). Either info header form: the 12-byte
// BITMAPINFOHEADER with RGB colour tables, or BITMAPINFOHEADER2 (cbFix 16 to 64) with RGB2.
// Uncompressed 1, 4, 8 and 24 bits a pixel only.
#pragma once

#include <cstdint>
#include <vector>

#include "pixels/pixel_types.h"
#include "res/bytes.h"
#include "res/result.h"

namespace pm::res {

// File types (usType), the two letters read as a little-endian word.
inline constexpr uint16_t kBftBitmap = 0x4D42;        // "BM"
inline constexpr uint16_t kBftIcon = 0x4349;          // "IC"
inline constexpr uint16_t kBftPointer = 0x5450;       // "PT"
inline constexpr uint16_t kBftColorIcon = 0x4943;     // "CI"
inline constexpr uint16_t kBftColorPointer = 0x5043;  // "CP"
inline constexpr uint16_t kBftBitmapArray = 0x4142;   // "BA"

// Larger images are refused rather than allocated.
inline constexpr uint32_t kMaxImageSide = 8192;

struct Bitmap {
  uint16_t fileType = 0;
  uint16_t bitCount = 0;  // of the colour bits (1 for a monochrome pointer)
  int32_t cx = 0;
  int32_t cy = 0;
  // PM's convention: from the lower-left pixel, y upwards. 0, 0 for plain bitmaps.
  pixels::Point hotSpot;
  // Top row first. A bitmap is opaque. A pointer's pixel is transparent (0) where its AND bit
  // is 1 and XOR bit 0, and the colour pixel where the AND bit is 0. Where both bits are 1 PM
  // inverts the screen; an ARGB image cannot, so those pixels are opaque black.
  std::vector<pixels::Argb> pixels;

  pixels::Image View() const { return {cx, cy, pixels}; }
};

// "BM" only.
Result<Bitmap> ReadBitmap(Bytes data);
// "PT", "IC", "CP" or "CI".
Result<Bitmap> ReadPointer(Bytes data);

}  // namespace pm::res
