// SPDX-License-Identifier: MIT
// Drawing text onto a surface: ink only inside the text's cell or box, the clip respected,
// the same pixels every time, and the mnemonic underline in its place.
#include <gtest/gtest.h>

#include <string>

#include "gpi/text.h"
#include "memory_surface.h"

namespace pm::gpi {
namespace {

using fonts_test::MemorySurface;
// Draws text into memory surfaces and judges the result by its pixels alone. Most checks start
// from a white surface, draw in black and let FindInk reduce the picture to the bounds of all
// pixels that are no longer white; others compare two whole pictures. The bounds asked for come
// from the font's own metrics or the layout box, so they follow a change of font.
constexpr host::Argb kWhite = 0xFFFFFFFF;
constexpr host::Argb kBlack = 0xFF000000;

// Both ends are inclusive. The start values are reversed so that the first pixel found sets all
// four; with no ink, pixels stays 0 and the bounds mean nothing.
struct Ink {
  int32_t left = INT32_MAX, right = INT32_MIN, bottom = INT32_MAX, top = INT32_MIN;
  int pixels = 0;
};

Ink FindInk(const MemorySurface& s, host::Argb background) {
  Ink ink;
  for (int32_t y = 0; y < s.Height(); ++y) {
    for (int32_t x = 0; x < s.Width(); ++x) {
      // Even the faintest blended edge counts as ink, so the bounds cover antialiased fringes too.
      if (s.At(x, y) == background) continue;
      ++ink.pixels;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.bottom = std::min(ink.bottom, y);
      ink.top = std::max(ink.top, y);
    }
  }
  return ink;
}

// Printable Latin-1 with accents and descenders, as bytes.
const std::string kSample = "Tarvo's Noctra! gjpqy (0-60) \xC5\xC9\xD1\xE7\xFF\xDF";

TEST(TextDraw, InkStaysInTheLineCell) {
  for (const Font& font : BuiltinFonts()) {
    SCOPED_TRACE(std::string(font.face) + (font.bold ? " bold" : ""));
    // A baseline at y 12 leaves 12 rows below it and 28 from it upwards, so ink that leaves the
    // cell by a little still lands on the surface and is seen.
    MemorySurface s(400, 40, kWhite);
    const host::Point origin{6, 12};
    const host::Point end = DrawString(s, font, origin, kSample, kBlack);
    const int32_t width = TextWidth(font, kSample);
    // The returned point is where a following string would start: moved right by the text's width,
    // on the same baseline.
    EXPECT_EQ(end, (host::Point{origin.x + width, origin.y}));
    const Ink ink = FindInk(s, kWhite);
    ASSERT_GT(ink.pixels, 0);
    // The sides allow one pixel of overhang: the cell's columns run from origin.x to origin.x +
    // width - 1, and ink may touch one column beyond either end.
    EXPECT_GE(ink.left, origin.x - 1);
    EXPECT_LE(ink.right, origin.x + width);
    EXPECT_GE(ink.bottom, origin.y - font.metrics.descent);
    // The baseline row belongs to the ascent, hence the - 1: ascent 19 and descent 5 at y 12 give
    // rows 7 to 30, which is 24 rows.
    EXPECT_LE(ink.top, origin.y + font.metrics.ascent - 1);
    // Descenders reach below the baseline row, capitals well above it.
    EXPECT_LT(ink.bottom, origin.y);
    EXPECT_GE(ink.top, origin.y + font.metrics.xHeight);
  }
}

TEST(TextDraw, SameTextSamePixels) {
  for (const Font& font : BuiltinFonts()) {
    MemorySurface a(400, 40, kWhite);
    MemorySurface b(400, 40, kWhite);
    DrawString(a, font, {3, 10}, kSample, kBlack);
    DrawString(b, font, {3, 10}, kSample, kBlack);
    EXPECT_EQ(a.Pixels(), b.Pixels());
    // A different text must give a different picture; otherwise two blank surfaces would pass the
    // comparison above.
    MemorySurface c(400, 40, kWhite);
    DrawString(c, font, {3, 10}, "Tarvo's Noctra? gjpqy (0-60)", kBlack);
    EXPECT_NE(a.Pixels(), c.Pixels());
  }
}

TEST(TextDraw, ClipLimitsTheInk) {
  MemorySurface s(200, 30, kWhite);
  s.SetClip({0, 0, 40, 30});
  DrawString(s, SystemFont(), {2, 8}, "Palvane International", kBlack);
  const Ink ink = FindInk(s, kWhite);
  // Some ink must remain, or a clip that removed everything would pass the check on the right
  // edge.
  EXPECT_GT(ink.pixels, 0);
  EXPECT_LT(ink.right, 40);
}

TEST(TextDraw, UnknownCharacterDrawsTheBox) {
  MemorySurface s(40, 30, kWhite);
  DrawString(s, SystemFont(), {2, 8}, "\x7F", kBlack);
  const Ink ink = FindInk(s, kWhite);
  // The + 1 turns inclusive bounds into a size: columns 4 to 12 are 9 pixels. The match holds only
  // if the box's outline reaches all four edges of its mask.
  EXPECT_EQ(ink.right - ink.left + 1, SystemFont().missing.cx);
  EXPECT_EQ(ink.top - ink.bottom + 1, SystemFont().missing.cy);
}

// A wrapped paragraph, as a message box draws it, stays inside its box whatever the alignment.
TEST(TextDraw, WrappedTextStaysInItsBox) {
  const std::string_view text =
      "Tarvo's Noctra! automatically blanks the screen after a period of inactivity. To enable "
      "screen saver manually, move mouse cursor to a corner you have chosen as the 'Activation "
      "Corner'.";
  // The surface is larger than the box on every side, so text that leaves the box shows up as ink
  // and is not cut off at the surface's edge.
  const host::Rect box{20, 10, 372, 210};
  for (uint32_t align : {kDtLeft, kDtCenter, kDtRight}) {
    for (uint32_t valign : {kDtTop, kDtVCenter, kDtBottom}) {
      MemorySurface s(420, 230, kWhite);
      const TextLayout layout = LayoutText(SystemFont(), text, box, kDtWordBreak | align | valign);
      // Fewer than three lines would mean the text hardly wrapped, and the bounds below would
      // prove little.
      ASSERT_GE(layout.lines.size(), 3u);
      DrawLayout(s, SystemFont(), text, layout, kBlack);
      const Ink ink = FindInk(s, kWhite);
      EXPECT_GE(ink.left, box.x - 1) << align << " " << valign;
      EXPECT_LE(ink.right, box.x + box.cx) << align << " " << valign;
      // Sideways one pixel of overhang is allowed, but none up or down: ink must stay in rows 10
      // to 219.
      EXPECT_GE(ink.bottom, box.y) << align << " " << valign;
      EXPECT_LT(ink.top, box.y + box.cy) << align << " " << valign;
    }
  }
}

// "~Info" draws as "Info" plus an underline under the I, and nothing else differs.
TEST(TextDraw, MnemonicUnderlinesOneCharacter) {
  const Font& font = SystemFont();
  const host::Rect box{4, 4, 100, 24};
  MemorySurface plain(110, 32, kWhite);
  MemorySurface marked(110, 32, kWhite);
  // Without the mnemonic flag this is the reference picture. Both layouts must give the same
  // origin, or the letters themselves would differ below.
  DrawLayout(plain, font, "Info", LayoutText(font, "Info", box, 0), kBlack);
  const TextLayout layout = LayoutText(font, "~Info", box, kDtMnemonic);
  DrawLayout(marked, font, "~Info", layout, kBlack);

  const host::Point origin = layout.lines.at(0).origin;
  // The underline hangs below the baseline: with origin.y 10, offset 2 and thickness 2 it fills
  // rows 8 and 7.
  const int32_t top = origin.y - font.metrics.underlineOffset;
  const int32_t bottom = top - font.metrics.underlineThickness + 1;
  const int32_t advance = GlyphFor(font, 'I').advance;
  for (int32_t y = 0; y < plain.Height(); ++y) {
    for (int32_t x = 0; x < plain.Width(); ++x) {
      // It spans the whole advance of the I, not just its ink, so the columns on both sides of the
      // stem must be black too.
      const bool underline = y >= bottom && y <= top && x >= origin.x && x < origin.x + advance;
      if (underline) {
        EXPECT_EQ(marked.At(x, y), kBlack) << x << "," << y;
      } else {
        EXPECT_EQ(marked.At(x, y), plain.At(x, y)) << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace pm::gpi
