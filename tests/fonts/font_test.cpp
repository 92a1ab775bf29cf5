// SPDX-License-Identifier: MIT
// The generated font tables and their lookup: metrics where the dialogs need them, every
// Latin-1 glyph present and inside the font's cell, PM font names.
#include <gtest/gtest.h>

#include <string>

#include "gpi/font.h"
#include "gpi/text.h"

namespace pm::gpi {
namespace {

bool Wanted(char32_t c) { return (c >= 32 && c <= 126) || (c >= 160 && c <= 255); }

// The dialog templates are laid out in units of this font; a frame's decorations (20 px of
// title bar and border at the top, 1 px elsewhere) come out of the template's outer size.
TEST(FontMetrics, SystemFontGivesDialogUnitsOfThreeByThreePixels) {
  const FontMetrics& m = SystemFont().metrics;
  EXPECT_GE(m.avgCharWidth, 11);
  EXPECT_LE(m.avgCharWidth, 13);
  EXPECT_GE(m.maxBaselineExt, 23);
  EXPECT_LE(m.maxBaselineExt, 25);
  constexpr int32_t kTop = 20;
  constexpr int32_t kSide = 1;
  // The About dialog, 250 x 180 units, holds its 499 x 352 picture at (0, 24) under its title.
  EXPECT_GE(250 * m.avgCharWidth / 4 - 2 * kSide, 499);
  EXPECT_GE(180 * m.maxBaselineExt / 8 - kTop, 24 * m.maxBaselineExt / 8 + 352);
  // The Activation Corner dialog keeps 7 units above its group box for the title bar.
  EXPECT_GE(7 * m.maxBaselineExt / 8, kTop);
}

// The About dialog's texts fit the boxes its template gives them (dialog units).
TEST(FontMetrics, AboutDialogTextsFitTheirBoxes) {
  const Font& font = SystemFont();
  const int32_t unitX4 = font.metrics.avgCharWidth;    // pixels per 4 units across
  const int32_t unitY8 = font.metrics.maxBaselineExt;  // pixels per 8 units up
  const struct {
    const char* text;
    int32_t cx;
  } boxes[] = {{"Version", 25}, {"2.0", 15}, {"by", 10}, {"Palvane International", 80}};
  for (const auto& box : boxes) {
    EXPECT_LE(TextWidth(font, box.text), box.cx * unitX4 / 4) << box.text;
  }
  EXPECT_LE(font.metrics.maxBaselineExt, 8 * unitY8 / 8);
}

TEST(FontMetrics, TmsRmn8IsEightPointsAt96Dpi) {
  const Font* font = FindFont("8.Tms Rmn");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->metrics.emHeight, 11);  // 8 * 96 / 72 = 10.7 pixels
  EXPECT_GE(font->metrics.maxBaselineExt, 11);
  EXPECT_LE(font->metrics.maxBaselineExt, 14);
  // Slider labels stand 25 pixels apart (5 increments of 5); the widest must leave a gap.
  EXPECT_LE(TextWidth(*font, "60"), 20);
}

TEST(FontMetrics, ConsistentInEveryFont) {
  for (const Font& font : BuiltinFonts()) {
    SCOPED_TRACE(std::string(font.face) + (font.bold ? " bold" : ""));
    const FontMetrics& m = font.metrics;
    EXPECT_GT(m.ascent, 0);
    EXPECT_GT(m.descent, 0);
    EXPECT_EQ(m.ascent + m.descent, m.maxBaselineExt);
    EXPECT_GT(m.xHeight, 0);
    EXPECT_LT(m.xHeight, m.ascent);
    EXPECT_GE(m.underlineOffset, 1);
    EXPECT_LE(m.underlineOffset + m.underlineThickness - 1, m.descent);
    int32_t widest = 0;
    for (const Glyph& g : font.glyphs) widest = std::max<int32_t>(widest, g.advance);
    EXPECT_EQ(m.maxCharInc, std::max<int32_t>(widest, font.missing.advance));
    EXPECT_GT(m.avgCharWidth, 0);
    EXPECT_LT(m.avgCharWidth, m.maxCharInc);
  }
}

TEST(FontGlyphs, EveryLatin1PrintableIsPresentWithInkInsideTheCell) {
  for (const Font& font : BuiltinFonts()) {
    SCOPED_TRACE(std::string(font.face) + (font.bold ? " bold" : ""));
    for (char32_t c = 0; c <= 255; ++c) {
      if (!Wanted(c)) continue;
      const Glyph& g = GlyphFor(font, c);
      ASSERT_EQ(g.code, c);
      EXPECT_GT(g.advance, 0) << int(c);
      const host::Mask mask = GlyphMask(font, g);
      const bool blank = c == ' ' || c == 0xA0;
      EXPECT_EQ(mask.alpha.empty(), blank) << int(c);
      if (blank) continue;
      EXPECT_EQ(mask.alpha.size(), size_t(g.cx) * g.cy);
      EXPECT_LE(g.bearingY, font.metrics.ascent) << int(c);
      EXPECT_GE(g.bearingY - g.cy, -font.metrics.descent) << int(c);
      int ink = 0;
      for (uint8_t a : mask.alpha) ink += a;
      EXPECT_GT(ink, 0) << int(c);
    }
    // The lookup is a binary search: the table must be in code order.
    for (size_t i = 1; i < font.glyphs.size(); ++i) {
      EXPECT_LT(font.glyphs[i - 1].code, font.glyphs[i].code);
    }
  }
}

TEST(FontGlyphs, CharactersWithoutAGlyphGetTheBox) {
  for (const Font& font : BuiltinFonts()) {
    for (char32_t c : {char32_t{0}, char32_t{'\t'}, char32_t{0x7F}, char32_t{0x9F}, char32_t{0x100},
                       char32_t{0x2603}}) {
      EXPECT_EQ(&GlyphFor(font, c), &font.missing) << int(c);
    }
    const host::Mask box = GlyphMask(font, char32_t{0x2603});
    ASSERT_FALSE(box.alpha.empty());
    EXPECT_EQ(box.alpha.front(), 255);  // its outline
    EXPECT_GT(font.missing.advance, box.cx);
  }
}

TEST(FontNames, PointsFaceAndAttributes) {
  const Font* tms = FindFont("8.Tms Rmn");
  const Font* bold = FindFont("10.System Proportional.Bold");
  ASSERT_NE(tms, nullptr);
  ASSERT_NE(bold, nullptr);
  EXPECT_EQ(tms->face, "Tms Rmn");
  EXPECT_EQ(tms->points, 8);
  EXPECT_TRUE(bold->bold);
  EXPECT_EQ(FindFont(kSystemFontName), &SystemFont());
  EXPECT_FALSE(SystemFont().bold);

  const struct {
    std::string_view name;
    const Font* want;
  } cases[] = {
      {"8.Tms Rmn", tms},
      {"8.tms rmn", tms},
      {"08.Tms Rmn", tms},
      {"10.System Proportional", &SystemFont()},
      {"10.SYSTEM PROPORTIONAL", &SystemFont()},
      {"10.System Proportional.bold", bold},
      {"", nullptr},
      {"Tms Rmn", nullptr},
      {"8", nullptr},
      {"8.", nullptr},
      {".Tms Rmn", nullptr},
      {"-8.Tms Rmn", nullptr},
      {"8 .Tms Rmn", nullptr},
      {"8.Tms Rmn ", nullptr},
      {"8.TmsRmn", nullptr},
      {"9.Tms Rmn", nullptr},  // a size that is not built in
      {"0008.Tms Rmn", nullptr},
      {"8.Helv", nullptr},
      {"8.Tms Rmn.Bold", nullptr},  // no bold Tms Rmn
      {"8.Tms Rmn.Italic", nullptr},
      {"8.Tms Rmn.", nullptr},
      {"10.System Proportional.Bold.Italic", nullptr},
      {std::string_view("8.Tms Rmn\0x", 11), nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindFont(c.name), c.want) << '"' << c.name << '"';
  }
}

}  // namespace
}  // namespace pm::gpi
