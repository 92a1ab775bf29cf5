// SPDX-License-Identifier: MIT
// The three image resources as the program gets them, and the bitmap reader on small
// hand-made files of every supported depth and header form.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "builder.h"
#include "noctra_ids.h"
#include "pm/pm.h"
#include "res/bitmap.h"
#include "res/table.h"

namespace pm::res {
namespace {

// Checks the bitmap and pointer readers from two sides: the program's own resources, whose raw
// header fields are compared before decoding, and small files from builder.h whose pixels are
// known beforehand. The resource tests fetch their bytes through Resource, which records a failure
// and returns an empty Bytes when the lookup fails, so they assert the exact size before indexing.
// Files store the bottom row first while decoded pixels run from the top row, and the expected
// values are laid out for that flip.
Bytes Resource(uint16_t type, uint16_t id) {
  auto bytes = FindResource(type, id);
  EXPECT_TRUE(bytes);
  return bytes.value_or(Bytes{});
}

size_t Opaque(const Bitmap& b) {
  size_t n = 0;
  for (pixels::Argb p : b.pixels) n += (p >> 24) != 0;
  return n;
}

// Dereferences the field reads unchecked, so the caller must have asserted the 874 bytes first.
// The offsets add up: the mask's 26 bytes of headers and two 3-byte colours end at 32, where the
// colour header starts; its 26 bytes and sixteen 3-byte colours end at 106. The 64 mask rows of 4
// bytes then end at 362, and 32 colour rows of 16 bytes end at 874.
void ExpectPointerHeaders(Bytes b, const char* type) {
  for (size_t at : {size_t{0}, size_t{32}}) {
    SCOPED_TRACE("header at " + std::to_string(at));
    EXPECT_EQ(b[at], type[0]);
    EXPECT_EQ(b[at + 1], type[1]);
    EXPECT_EQ(*U32At(b, at + 2), 26u);
    EXPECT_EQ(*U16At(b, at + 6), 16);
    EXPECT_EQ(*U16At(b, at + 8), 16);
    EXPECT_EQ(*U32At(b, at + 10), at == 0 ? 106u : 362u);
    EXPECT_EQ(*U32At(b, at + 14), 12u);
    EXPECT_EQ(*U16At(b, at + 18), 32);
    // The mask is twice the image's height because its 32 XOR rows are followed by 32 AND rows.
    EXPECT_EQ(*U16At(b, at + 20), at == 0 ? 64 : 32);
    EXPECT_EQ(*U16At(b, at + 22), 1);
    EXPECT_EQ(*U16At(b, at + 24), at == 0 ? 1 : 4);
  }
  // The mask's two colours: black, then white.
  const std::vector<uint8_t> mono(b.begin() + 26, b.begin() + 32);
  EXPECT_EQ(mono, (std::vector<uint8_t>{0, 0, 0, 255, 255, 255}));
  // Every XOR bit (the first 32 mask rows) is 0.
  for (size_t i = 106; i < 106 + 128; ++i) ASSERT_EQ(b[i], 0) << "XOR byte " << i;
}

TEST(PointerResources, BlankPointerIsEntirelyTransparent) {
  const Bytes bytes = Resource(RT_POINTER, ID_BLANK_POINTER);
  ASSERT_EQ(bytes.size(), 874u);
  ExpectPointerHeaders(bytes, "CP");
  auto ptr = ReadPointer(bytes);
  ASSERT_TRUE(ptr) << ptr.error();
  EXPECT_EQ(ptr->fileType, kBftColorPointer);
  EXPECT_EQ(ptr->cx, 32);
  EXPECT_EQ(ptr->cy, 32);
  EXPECT_EQ(ptr->hotSpot, (pixels::Point{16, 16}));
  EXPECT_EQ(Opaque(*ptr), 0u);
  for (size_t i = 362; i < 874; ++i) ASSERT_EQ(bytes[i], 0) << "colour byte " << i;
}

TEST(PointerResources, IconHas711OpaquePixelsInFiveColours) {
  const Bytes bytes = Resource(RT_POINTER, ID_MAIN_FRAME);
  ASSERT_EQ(bytes.size(), 874u);
  ExpectPointerHeaders(bytes, "CI");
  auto icon = ReadPointer(bytes);
  ASSERT_TRUE(icon) << icon.error();
  EXPECT_EQ(icon->fileType, kBftColorIcon);
  EXPECT_EQ(icon->bitCount, 4);
  EXPECT_EQ(icon->hotSpot, (pixels::Point{16, 16}));
  EXPECT_EQ(Opaque(*icon), 711u);
  const std::set<pixels::Argb> allowed{0xFF000000, 0xFF808080, 0xFF3F3F3F, 0xFFC0C0C0, 0xFFFFFFFF};
  for (pixels::Argb p : icon->pixels) {
    if (p >> 24) {
      ASSERT_TRUE(allowed.count(p)) << std::hex << p;
    } else {
      // A transparent pixel must be 0 as a whole; alpha 0 over leftover colour bits fails here.
      ASSERT_EQ(p, 0u);
    }
  }
  // Transparent around the shape: the top three rows and the bottom two (top row first).
  for (int row : {0, 1, 2, 30, 31}) {
    for (int x = 0; x < 32; ++x) EXPECT_EQ(icon->pixels[row * 32 + x], 0u) << row << "," << x;
  }
}

TEST(BitmapResource, PixelSizeComesFromTheDimensionsNotCbImage) {
  const Bytes bytes = Resource(RT_BITMAP, ID_ABOUT_BITMAP);
  ASSERT_EQ(bytes.size(), 89806u);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(*U32At(bytes, 2), 78u);
  EXPECT_EQ(*U32At(bytes, 6), 0u);
  // The headers end at 78, and sixteen 4-byte colours would end at 142, so the start of the pixels
  // has to come from this field and not from the depth.
  EXPECT_EQ(*U32At(bytes, 10), 1102u);
  EXPECT_EQ(*U32At(bytes, 14), 64u);
  EXPECT_EQ(*U32At(bytes, 18), 499u);
  EXPECT_EQ(*U32At(bytes, 22), 352u);
  EXPECT_EQ(*U16At(bytes, 26), 1);
  EXPECT_EQ(*U16At(bytes, 28), 4);
  EXPECT_EQ(*U32At(bytes, 30), 0u);
  EXPECT_EQ(*U32At(bytes, 34), 176000u);  // cbImage, larger than the file
  EXPECT_EQ(*U32At(bytes, 46), 0u);
  // 352 rows of 252 bytes end exactly at the end of the file.
  EXPECT_EQ(1102u + 352u * 252u, bytes.size());
  auto bmp = ReadBitmap(bytes);
  ASSERT_TRUE(bmp) << bmp.error();
  EXPECT_EQ(bmp->cx, 499);
  EXPECT_EQ(bmp->cy, 352);
  EXPECT_EQ(bmp->bitCount, 4);
  EXPECT_EQ(bmp->pixels.size(), 499u * 352u);
  EXPECT_EQ(Opaque(*bmp), bmp->pixels.size());
}

// A 3 x 2 image, bottom row (stored first) blue red green, top row white black grey.
constexpr pixels::Argb kTop[] = {0xFFFFFFFF, 0xFF000000, 0xFF808080};
constexpr pixels::Argb kBottom[] = {0xFF0000FF, 0xFFFF0000, 0xFF00FF00};
// Written as 0xRRGGBB; BitmapFile stores the low byte first, so entry 3 becomes the bytes FF 00
// 00, blue. Indices 3 4 5 spell kBottom and 1 0 2 spell kTop.
const std::vector<uint32_t> kPalette{0x000000, 0xFFFFFF, 0x808080, 0x0000FF, 0xFF0000, 0x00FF00};

void ExpectTopRowFirst(const Result<Bitmap>& bmp) {
  ASSERT_TRUE(bmp) << bmp.error();
  ASSERT_EQ(bmp->cx, 3);
  ASSERT_EQ(bmp->cy, 2);
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(bmp->pixels[x], kTop[x]) << x;
    EXPECT_EQ(bmp->pixels[3 + x], kBottom[x]) << x;
  }
}

TEST(BitmapReader, EveryDepthInBothHeaderForms) {
  for (bool v2 : {false, true}) {
    SCOPED_TRACE(v2 ? "BITMAPINFOHEADER2" : "BITMAPINFOHEADER");
    std::vector<uint32_t> pal8 = kPalette;
    pal8.resize(256);
    ExpectTopRowFirst(ReadBitmap(restest::BitmapFile(v2, 8, 3, 2, pal8, {{3, 4, 5}, {1, 0, 2}})));
    std::vector<uint32_t> pal4 = kPalette;
    pal4.resize(16);
    // The high nibble is the left pixel: 0x34 0x50 gives 3, 4, 5, and the last nibble is unused.
    ExpectTopRowFirst(
        ReadBitmap(restest::BitmapFile(v2, 4, 3, 2, pal4, {{0x34, 0x50}, {0x10, 0x20}})));
    // With no palette the pixels are blue, green, red bytes, and the 9 bytes of a row are padded
    // to 12.
    ExpectTopRowFirst(ReadBitmap(restest::BitmapFile(
        v2, 24, 3, 2, {},
        {{0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0}, {0xFF, 0xFF, 0xFF, 0, 0, 0, 0x80, 0x80, 0x80}})));
    // 1 bit: bottom row 1 0 1, top row 0 1 0, high bit leftmost.
    auto mono =
        ReadBitmap(restest::BitmapFile(v2, 1, 3, 2, {0x000000, 0xFFFFFF}, {{0xA0}, {0x40}}));
    ASSERT_TRUE(mono) << mono.error();
    EXPECT_EQ(mono->pixels, (std::vector<pixels::Argb>{0xFF000000, 0xFFFFFFFF, 0xFF000000,
                                                       0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}));
  }
}

TEST(BitmapReader, IgnoresCbImage) {
  std::vector<uint32_t> pal4 = kPalette;
  pal4.resize(16);
  // The pixels really take 8 bytes, two rows of 4, so none of these values is right. The field
  // exists only in the version-2 header, hence the fixed true.
  for (uint32_t cbImage : {0u, 1u, 0xFFFFFFFFu}) {
    ExpectTopRowFirst(ReadBitmap(
        restest::BitmapFile(true, 4, 3, 2, pal4, {{0x34, 0x50}, {0x10, 0x20}}, cbImage)));
  }
}

TEST(PointerReader, MonochromeMaskCombinations) {
  // Bottom row: pixels 0-3 with AND 0 XOR 0, AND 0 XOR 1, AND 1 XOR 0, AND 1 XOR 1.
  auto ptr = ReadPointer(restest::MonoPointer({0x50, 0x00}, {0x30, 0xFF}));
  ASSERT_TRUE(ptr) << ptr.error();
  EXPECT_EQ(ptr->fileType, kBftPointer);
  EXPECT_EQ(ptr->cx, 8);
  EXPECT_EQ(ptr->cy, 2);
  // The y is the stored 1, although the rows are flipped; flipping it too would give 0.
  EXPECT_EQ(ptr->hotSpot, (pixels::Point{3, 1}));
  const pixels::Argb* bottom = &ptr->pixels[8];
  EXPECT_EQ(bottom[0], 0xFF000000u);  // black
  EXPECT_EQ(bottom[1], 0xFFFFFFFFu);  // white
  EXPECT_EQ(bottom[2], 0u);           // transparent
  EXPECT_EQ(bottom[3], 0xFF000000u);  // inverted screen, drawn opaque black
  for (int x = 0; x < 8; ++x) EXPECT_EQ(ptr->pixels[x], 0u) << "top row " << x;
}

}  // namespace
}  // namespace pm::res
