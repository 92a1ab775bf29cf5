// SPDX-License-Identifier: MIT
// The program's fonts: antialiased glyph tables rendered at build time (tools/fonts) and linked
// in, looked up by PM font name ("8.Tms Rmn", "10.System Proportional").
//
// Metrics are in pixels. A glyph's bitmap is 8-bit coverage, rows top to bottom; its top row
// lies `bearingY` rows above the baseline, where the baseline row is the first row of ink of a
// letter such as 'x' (PM coordinates, y upwards).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "host/host.h"

namespace pm::gpi {

struct Glyph {
  char32_t code = 0;
  int16_t advance = 0;   // pen movement to the next character
  int16_t bearingX = 0;  // bitmap's left column, right of the pen
  int16_t bearingY = 0;  // bitmap's top row, counted up from the baseline row (1 = baseline)
  uint16_t cx = 0;       // bitmap size; 0 x 0 for a blank such as the space
  uint16_t cy = 0;
  uint32_t offset = 0;  // first byte of the bitmap in Font::alpha
};

// PM's FONTMETRICS, the part the program uses.
struct FontMetrics {
  int16_t ascent = 0;           // rows above the baseline (lMaxAscender)
  int16_t descent = 0;          // rows below it (lMaxDescender)
  int16_t maxBaselineExt = 0;   // ascent + descent: the character height and line spacing
  int16_t externalLeading = 0;  // extra space the face suggests between lines
  int16_t avgCharWidth = 0;     // mean advance of printable ASCII 32-126, rounded
  int16_t maxCharInc = 0;       // largest advance
  int16_t emHeight = 0;
  int16_t xHeight = 0;
  int16_t underlineOffset = 0;  // rows from the baseline down to the underline's top row
  int16_t underlineThickness = 0;
};

struct Font {
  std::string_view face;  // PM face name, "System Proportional"
  int16_t points = 0;     // the size in the PM name
  bool bold = false;
  FontMetrics metrics;
  std::span<const Glyph> glyphs;  // sorted by code
  Glyph missing;                  // a box, drawn for characters without a glyph
  std::span<const uint8_t> alpha;
};

// Every built-in font; the first is the system font. Defined by the generated table.
std::span<const Font> BuiltinFonts();

inline constexpr std::string_view kSystemFontName = "10.System Proportional";

// The font of controls, menus, titles and message boxes; dialog units derive from it.
const Font& SystemFont();

// "points.Face" with an optional ".Bold": "8.Tms Rmn", "10.System Proportional.Bold". The face
// is matched without regard to case. Names of faces, sizes or attributes not built in give
// nullptr.
const Font* FindFont(std::string_view pmName);

// The glyph for a character, or the font's missing-character box.
const Glyph& GlyphFor(const Font& font, char32_t c);

// A glyph's coverage as the host draws it.
host::Mask GlyphMask(const Font& font, const Glyph& glyph);
inline host::Mask GlyphMask(const Font& font, char32_t c) {
  return GlyphMask(font, GlyphFor(font, c));
}

}  // namespace pm::gpi
