// SPDX-License-Identifier: MIT
// Byte layout of the pointer and bitmap files, field by field.
#include "os2_bitmap.h"

#include "byte_writer.h"

namespace art {
namespace {

constexpr int kPointerSize = 32;

std::size_t RowBytes(int width, int bits) {
  return static_cast<std::size_t>((width * bits + 31) / 32 * 4);
}

void PutRgb(ByteWriter& w, Rgb c) {
  w.u8(c.b);
  w.u8(c.g);
  w.u8(c.r);
}

// Four-bit rows, bottom row first, high nibble first, each padded to a multiple of 4 bytes.
void PutNibbleRows(ByteWriter& w, const IndexedImage& image) {
  const std::size_t row_bytes = RowBytes(image.width, 4);
  for (int y = image.height - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(row_bytes, 0);
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t v = image.at(x, y) & 0x0F;
      row[static_cast<std::size_t>(x / 2)] |= (x % 2 == 0) ? static_cast<std::uint8_t>(v << 4) : v;
    }
    for (std::uint8_t b : row) w.u8(b);
  }
}

void PutPointerHeader(ByteWriter& w, const char* tag, std::uint32_t off_bits, std::uint16_t cy,
                      std::uint16_t bit_count) {
  w.tag(tag);
  w.u32(26);  // cbSize: file header plus the 12-byte info header
  w.u16(kPointerSize / 2);
  w.u16(kPointerSize / 2);
  w.u32(off_bits);
  w.u32(12);  // cbFix
  w.u16(kPointerSize);
  w.u16(cy);
  w.u16(1);  // cPlanes
  w.u16(bit_count);
}

}  // namespace

std::vector<std::uint8_t> EncodePointer(const PointerImage& image, PointerKind kind) {
  const char* tag = kind == PointerKind::kColorIcon ? "CI" : "CP";
  constexpr std::uint32_t kMaskBitsAt = 106;
  constexpr std::uint32_t kColourBitsAt = kMaskBitsAt + 64 * 4;

  ByteWriter w;
  PutPointerHeader(w, tag, kMaskBitsAt, kPointerSize * 2, 1);
  PutRgb(w, {0, 0, 0});
  PutRgb(w, {255, 255, 255});
  PutPointerHeader(w, tag, kColourBitsAt, kPointerSize, 4);
  for (const Rgb& c : image.colour.palette) PutRgb(w, c);

  // Mask: the XOR half (stored first) is all zero; the AND half has 1 where transparent.
  w.zeros(kPointerSize * 4);
  for (int y = kPointerSize - 1; y >= 0; --y) {
    std::uint32_t bits = 0;
    for (int x = 0; x < kPointerSize; ++x) {
      if (!image.opaque[static_cast<std::size_t>(y * kPointerSize + x)]) bits |= 0x80000000u >> x;
    }
    for (int shift = 24; shift >= 0; shift -= 8) w.u8(static_cast<std::uint8_t>(bits >> shift));
  }
  PutNibbleRows(w, image.colour);
  return w.take();
}

std::vector<std::uint8_t> EncodeBitmap2(const IndexedImage& image, std::uint32_t cb_image) {
  constexpr std::uint32_t kHeaderBytes = 14 + 64;
  constexpr std::uint32_t kTableEntries = 256;
  const std::uint32_t off_bits = kHeaderBytes + kTableEntries * 4;

  ByteWriter w;
  w.tag("BM");
  w.u32(kHeaderBytes);
  w.u16(0);
  w.u16(0);
  w.u32(off_bits);

  w.u32(64);  // cbFix
  w.u32(static_cast<std::uint32_t>(image.width));
  w.u32(static_cast<std::uint32_t>(image.height));
  w.u16(1);  // cPlanes
  w.u16(4);  // cBitCount
  w.u32(0);  // ulCompression: BCA_UNCOMP
  w.u32(cb_image);
  w.u32(0);          // cxResolution
  w.u32(0);          // cyResolution
  w.u32(0);          // cclrUsed: all colours of the depth
  w.u32(0);          // cclrImportant
  w.zeros(64 - 40);  // usUnits .. ulIdent: all 0

  for (std::uint32_t i = 0; i < kTableEntries; ++i) {
    const Rgb c = i < image.palette.size() ? image.palette[i] : Rgb{};
    PutRgb(w, c);
    w.u8(0);  // fcOptions
  }
  PutNibbleRows(w, image);
  return w.take();
}

}  // namespace art
