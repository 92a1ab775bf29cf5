// SPDX-License-Identifier: MIT
// Lookup over the built-in font table: PM font names to fonts, characters to glyphs.
#include "gpi/font.h"

#include <algorithm>

namespace pm::gpi {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // The size test comes first because std::equal reads as many characters from b as a holds.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

}  // namespace

// Relies on the table holding at least one font; front() on an empty span is undefined.
const Font& SystemFont() { return BuiltinFonts().front(); }

const Font* FindFont(std::string_view pmName) {
  // Points: one to three digits, then a dot.
  size_t digits = 0;
  int points = 0;
  while (digits < pmName.size() && pmName[digits] >= '0' && pmName[digits] <= '9') {
    points = points * 10 + (pmName[digits] - '0');
    // A fourth digit rejects the name, which also keeps `points` far from overflow.
    if (++digits > 3) return nullptr;
  }
  if (digits == 0 || digits >= pmName.size() || pmName[digits] != '.') return nullptr;
  std::string_view rest = pmName.substr(digits + 1);

  // Face, then attributes, each after a dot.
  const size_t dot = rest.find('.');
  // Without a second dot, `dot` is npos and substr takes the whole rest: "8.Tms Rmn" gives the
  // face "Tms Rmn".
  const std::string_view face = rest.substr(0, dot);
  bool bold = false;
  if (dot != std::string_view::npos) {
    std::string_view attrs = rest.substr(dot + 1);
    while (true) {
      const size_t next = attrs.find('.');
      const std::string_view attr = attrs.substr(0, next);
      // One unknown attribute fails the whole name. A trailing dot does too, as it leaves an empty
      // attribute.
      if (!SameIgnoringCase(attr, "Bold")) return nullptr;
      bold = true;
      if (next == std::string_view::npos) break;
      attrs = attrs.substr(next + 1);
    }
  }
  if (face.empty()) return nullptr;
  for (const Font& font : BuiltinFonts()) {
    // The size must match exactly; no nearest size is picked.
    if (font.points == points && font.bold == bold && SameIgnoringCase(font.face, face)) {
      return &font;
    }
  }
  return nullptr;
}

const Glyph& GlyphFor(const Font& font, char32_t c) {
  // The binary search needs the glyphs sorted by code. It stops at the first code not below c,
  // hence the equality test after it.
  const auto it = std::lower_bound(font.glyphs.begin(), font.glyphs.end(), c,
                                   [](const Glyph& g, char32_t code) { return g.code < code; });
  if (it != font.glyphs.end() && it->code == c) return *it;
  return font.missing;
}

host::Mask GlyphMask(const Font& font, const Glyph& glyph) {
  const size_t size = size_t{glyph.cx} * glyph.cy;
  // Comparing the offset first keeps the unsigned subtraction from wrapping. With 100 alpha bytes,
  // a 4 x 3 glyph at offset 90 needs 12 but has 10, so its mask is empty.
  if (size == 0 || glyph.offset > font.alpha.size() || font.alpha.size() - glyph.offset < size) {
    return {};
  }
  return {glyph.cx, glyph.cy, font.alpha.subspan(glyph.offset, size)};
}

}  // namespace pm::gpi
