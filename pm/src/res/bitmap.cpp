// SPDX-License-Identifier: MIT
// OS/2 bitmap file reader. A file header [u16 usType][u32 cbSize][i16 xHot][i16 yHot]
// [u32 offBits] is followed by an info header and its colour table; the pixel rows sit at
// offBits, bottom row first, each padded to 4 bytes. Their size is always worked out from
// width, height and bit count: cbImage is not trusted.
#include "res/bitmap.h"

#include <array>

namespace pm::res {
namespace {

// Turns the bytes of a bitmap, icon or pointer file into top-down ARGB pixels, or an error in
// words. Both entry points look at the type first, then have ReadPart check one header with its
// colour table and pixel range. Only a Part that passed is sampled, because Sample does no bounds
// checks of its own. ReadBitmap decodes a single Part; ReadPointer combines a double-height mask
// with, for the colour types, a second Part that follows the mask's colour table.
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kOldInfoSize = 12;
// The shortest newer header that still holds width, height, planes and bit count: 4 + 4 + 4 + 2 +
// 2 bytes with its own size field.
constexpr size_t kMinInfo2Size = 16;
constexpr size_t kMaxInfo2Size = 64;

std::string At(size_t offset) { return " at byte " + std::to_string(offset); }

// One file header with its info header and colour table, checked but not yet decoded.
struct Part {
  uint16_t type = 0;
  int16_t xHot = 0;
  int16_t yHot = 0;
  // Counted from the start of the whole data, not from this header, for a second part too.
  uint32_t offBits = 0;
  uint32_t cx = 0;
  uint32_t cy = 0;
  uint16_t bitCount = 0;
  // Empty at 24 bits a pixel; otherwise it may hold fewer than 2^bitCount entries, so an index
  // needs checking against its size.
  std::vector<pixels::Argb> palette;
  size_t end = 0;  // first byte after the colour table
  size_t stride = 0;

  size_t PixelBytes() const { return stride * cy; }
};

// Reads the headers at `at` and refuses whatever the decoder cannot handle. On success every
// stored row lies inside `data`, which Sample relies on.
Result<Part> ReadPart(Bytes data, size_t at) {
  Part part;
  auto type = U16At(data, at);
  auto xHot = I16At(data, at + 6);
  auto yHot = I16At(data, at + 8);
  auto offBits = U32At(data, at + 10);
  // The info header's first field is its own size, which decides between the two layouts below.
  auto cbFix = U32At(data, at + kFileHeaderSize);
  if (!type || !xHot || !yHot || !offBits || !cbFix) {
    return Error{"truncated bitmap file header" + At(at)};
  }
  part.type = *type;
  part.xHot = *xHot;
  part.yHot = *yHot;
  part.offBits = *offBits;
  const size_t info = at + kFileHeaderSize;
  uint16_t planes = 0;
  uint32_t compression = 0;
  uint32_t colorsUsed = 0;
  size_t entrySize = 0;
  if (*cbFix == kOldInfoSize) {
    auto cx = U16At(data, info + 4);
    auto cy = U16At(data, info + 6);
    auto pl = U16At(data, info + 8);
    auto bits = U16At(data, info + 10);
    if (!cx || !cy || !pl || !bits) return Error{"truncated bitmap info header" + At(info)};
    part.cx = *cx;
    part.cy = *cy;
    planes = *pl;
    part.bitCount = *bits;
    entrySize = 3;
  } else if (*cbFix >= kMinInfo2Size && *cbFix <= kMaxInfo2Size) {
    // This one check covers the unchecked dereferences below: the fixed fields end at byte 16, and
    // each optional one is read only if cbFix reaches its end (20 and 36).
    if (!Fits(data, info, *cbFix)) return Error{"truncated bitmap info header" + At(info)};
    part.cx = *U32At(data, info + 4);
    part.cy = *U32At(data, info + 8);
    planes = *U16At(data, info + 12);
    part.bitCount = *U16At(data, info + 14);
    // Fields beyond cbFix are zero.
    if (*cbFix >= 20) compression = *U32At(data, info + 16);
    if (*cbFix >= 36) colorsUsed = *U32At(data, info + 32);
    entrySize = 4;
  } else {
    return Error{"info header size " + std::to_string(*cbFix) + " not supported" + At(info)};
  }
  if (planes != 1) return Error{std::to_string(planes) + " colour planes not supported"};
  if (compression != 0) {
    return Error{"compression " + std::to_string(compression) + " not supported"};
  }
  const uint16_t bits = part.bitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) {
    return Error{std::to_string(bits) + " bits a pixel not supported"};
  }
  // Checked before any size is derived from the sides; with zero refused, the decoded image has at
  // least one pixel.
  if (part.cx == 0 || part.cy == 0 || part.cx > kMaxImageSide || part.cy > kMaxImageSide) {
    return Error{"image size " + std::to_string(part.cx) + " x " + std::to_string(part.cy) +
                 " out of range"};
  }
  size_t entries = 0;
  if (bits <= 8) {
    const uint32_t full = 1u << bits;
    if (colorsUsed > full) {
      return Error{std::to_string(colorsUsed) + " colours for " + std::to_string(bits) +
                   " bits a pixel"};
    }
    // A count of 0 means the full table, so 16 entries at 4 bits a pixel. At 24 bits the count is
    // ignored and no table is expected.
    entries = colorsUsed ? colorsUsed : full;
  }
  const size_t table = info + *cbFix;
  if (!Fits(data, table, entries * entrySize)) {
    return Error{"colour table runs past the end" + At(table)};
  }
  for (size_t i = 0; i < entries; ++i) {
    const size_t e = table + i * entrySize;
    // Entries are stored blue, green, red; the fourth byte of a 4-byte entry is skipped and alpha
    // is set to opaque.
    part.palette.push_back(0xFF000000u | (uint32_t{data[e + 2]} << 16) |
                           (uint32_t{data[e + 1]} << 8) | data[e]);
  }
  part.end = table + entries * entrySize;
  // Bits of a row rounded up to whole 32-bit words, in bytes: 5 pixels of 24 bits are 120 bits,
  // (120 + 31) / 32 = 4 words, so 16 bytes.
  part.stride = (static_cast<size_t>(part.cx) * bits + 31) / 32 * 4;
  if (!Fits(data, part.offBits, part.PixelBytes())) {
    return Error{"pixel bits (" + std::to_string(part.PixelBytes()) + " bytes at " +
                 std::to_string(part.offBits) + ") run past the end of " +
                 std::to_string(data.size()) + " bytes"};
  }
  return part;
}

// Index or colour of the pixel at column x of stored row `row` (0 is the bottom row).
uint32_t Sample(Bytes data, const Part& part, uint32_t x, uint32_t row) {
  const size_t line = part.offBits + row * part.stride;
  switch (part.bitCount) {
    case 1:
      // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted right by 5.
      return (data[line + x / 8] >> (7 - x % 8)) & 1;
    case 4:
      // An even column is the high half of its byte, an odd one the low half: x = 5 is the low
      // half of byte 2.
      return (data[line + x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
    case 8:
      return data[line + x];
    default: {
      const size_t p = line + x * 3;
      return 0xFF000000u | (uint32_t{data[p + 2]} << 16) | (uint32_t{data[p + 1]} << 8) | data[p];
    }
  }
}

// The colour bits as opaque ARGB, top row first.
Result<std::vector<pixels::Argb>> Decode(Bytes data, const Part& part) {
  std::vector<pixels::Argb> out(static_cast<size_t>(part.cx) * part.cy);
  for (uint32_t row = 0; row < part.cy; ++row) {
    // Turns the image over: with 3 rows, stored row 0 fills output row 2.
    pixels::Argb* dst = &out[static_cast<size_t>(part.cy - 1 - row) * part.cx];
    for (uint32_t x = 0; x < part.cx; ++x) {
      const uint32_t v = Sample(data, part, x, row);
      if (part.bitCount == 24) {
        dst[x] = v;
      } else if (v < part.palette.size()) {
        dst[x] = part.palette[v];
      } else {
        return Error{"colour index " + std::to_string(v) + " beyond the " +
                     std::to_string(part.palette.size()) + "-entry colour table"};
      }
    }
  }
  return out;
}

bool IsPointerType(uint16_t type) {
  return type == kBftIcon || type == kBftPointer || type == kBftColorIcon ||
         type == kBftColorPointer;
}

}  // namespace

Result<Bitmap> ReadBitmap(Bytes data) {
  auto type = U16At(data, 0);
  if (!type) return Error{"truncated bitmap file header"};
  if (*type != kBftBitmap) {
    return Error{*type == kBftBitmapArray ? "bitmap arrays not supported"
                                          : "not a bitmap file (type \"BM\")"};
  }
  auto part = ReadPart(data, 0);
  if (!part) return Error{part.error()};
  auto pixels = Decode(data, *part);
  if (!pixels) return Error{pixels.error()};
  Bitmap bmp;
  bmp.fileType = part->type;
  bmp.bitCount = part->bitCount;
  bmp.cx = static_cast<int32_t>(part->cx);
  bmp.cy = static_cast<int32_t>(part->cy);
  bmp.pixels = std::move(pixels.value());
  return bmp;
}

Result<Bitmap> ReadPointer(Bytes data) {
  auto type = U16At(data, 0);
  if (!type) return Error{"truncated pointer file header"};
  if (!IsPointerType(*type)) {
    return Error{*type == kBftBitmapArray ? "bitmap arrays not supported"
                                          : "not a pointer or icon file"};
  }
  auto mask = ReadPart(data, 0);
  if (!mask) return Error{"mask: " + mask.error()};
  // The height is halved below, so it must be even, and both entries must exist because
  // mask->palette is indexed with a bare bit later on.
  if (mask->bitCount != 1 || mask->cy % 2 != 0 || mask->palette.size() < 2) {
    return Error{"mask must be a 1-bit, 2-colour bitmap of even height"};
  }
  const uint32_t cx = mask->cx;
  // The mask stacks two images of equal size: a 32 x 64 mask makes a 32 x 32 pointer. An even,
  // nonzero height leaves at least one row.
  const uint32_t cy = mask->cy / 2;

  std::optional<Part> colour;
  if (*type == kBftColorIcon || *type == kBftColorPointer) {
    // The second file header starts right after the mask's colour table: at byte 14 + 12 + 2 * 3 =
    // 32 with the old info header.
    auto second = ReadPart(data, mask->end);
    if (!second) return Error{"colour bitmap: " + second.error()};
    if (second->type != *type) return Error{"colour bitmap header type differs from the mask's"};
    if (second->cx != cx || second->cy != cy) {
      return Error{"colour bitmap is " + std::to_string(second->cx) + " x " +
                   std::to_string(second->cy) + ", its mask " + std::to_string(cx) + " x " +
                   std::to_string(cy)};
    }
    colour = std::move(second.value());
  }

  std::vector<pixels::Argb> colours;
  if (colour) {
    auto decoded = Decode(data, *colour);
    if (!decoded) return Error{"colour bitmap: " + decoded.error()};
    colours = std::move(decoded.value());
  }

  Bitmap ptr;
  ptr.fileType = *type;
  ptr.bitCount = colour ? colour->bitCount : 1;
  ptr.cx = static_cast<int32_t>(cx);
  ptr.cy = static_cast<int32_t>(cy);
  // The hot spot comes from the mask's header; the one in the colour bitmap's header is not used.
  ptr.hotSpot = {mask->xHot, mask->yHot};
  ptr.pixels.resize(static_cast<size_t>(cx) * cy);
  constexpr pixels::Argb kOpaqueBlack = 0xFF000000u;
  for (uint32_t row = 0; row < cy; ++row) {
    // The same flip as in Decode, so outRow + x addresses the same pixel in `colours` and in the
    // result.
    const size_t outRow = static_cast<size_t>(cy - 1 - row) * cx;
    for (uint32_t x = 0; x < cx; ++x) {
      // The XOR mask is the lower half of the stored rows, the AND mask the upper half.
      const uint32_t xorBit = Sample(data, *mask, x, row);
      const uint32_t andBit = Sample(data, *mask, x, row + cy);
      pixels::Argb& out = ptr.pixels[outRow + x];
      // AND 1 with XOR 0 leaves the screen as it is, here fully transparent. AND 1 with XOR 1
      // inverts the screen, which an ARGB pixel cannot express, so it becomes opaque black. AND 0
      // shows the image's own colour: the colour bitmap's pixel, or without one the mask's table
      // entry for the XOR bit.
      if (andBit) {
        out = xorBit ? kOpaqueBlack : 0;
      } else {
        out = colour ? colours[outRow + x] : mask->palette[xorBit];
      }
    }
  }
  return ptr;
}

}  // namespace pm::res
