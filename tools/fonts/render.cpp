// SPDX-License-Identifier: MIT
// FreeType in, RenderedFont out: loads one outline face, sets its size, renders each Latin-1
// character with light (vertical-only) hinting into 8-bit coverage and derives PM-style metrics.
#include "render.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <memory>

namespace fontgen {
namespace {

struct LibraryDeleter {
  void operator()(FT_Library lib) const { FT_Done_FreeType(lib); }
};
struct FaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

int Round26_6(FT_Pos v) {
  return static_cast<int>(std::floor(static_cast<double>(v) / 64.0 + 0.5));
}

bool WantCode(uint32_t c) { return (c >= 32 && c <= 126) || (c >= 160 && c <= 255); }

// Coverage this faint in a row outside the font's cell is an antialiasing fringe, not ink.
constexpr uint8_t kFringe = 32;

bool FaintRow(const unsigned char* row, int cx) {
  return std::all_of(row, row + cx, [](unsigned char a) { return a <= kFringe; });
}

// Copies the slot's rendered bitmap, rows top to bottom, into the shared alpha array. Faint
// rows that stick out of the cell (above `ascent`, below `descent`) are dropped, so the tops of
// accented capitals do not claim a row of the line above.
void TakeBitmap(const FT_GlyphSlot slot, int ascent, int descent, RenderedGlyph& g,
                std::vector<uint8_t>& alpha) {
  const FT_Bitmap& bm = slot->bitmap;
  g.bearingX = slot->bitmap_left;
  g.bearingY = slot->bitmap_top;
  g.cx = static_cast<int>(bm.width);
  g.cy = static_cast<int>(bm.rows);
  g.offset = static_cast<uint32_t>(alpha.size());
  if (g.cx == 0 || g.cy == 0) {
    g.cx = g.cy = g.bearingX = g.bearingY = 0;
    return;
  }
  const int pitch = bm.pitch;
  auto rowAt = [&](int row) {
    return pitch >= 0 ? bm.buffer + row * pitch : bm.buffer + (g.cy - 1 - row) * -pitch;
  };
  int first = 0;
  int last = g.cy - 1;
  while (first < last && g.bearingY - first > ascent && FaintRow(rowAt(first), g.cx)) ++first;
  while (last > first && g.bearingY - last <= -descent && FaintRow(rowAt(last), g.cx)) --last;
  for (int row = first; row <= last; ++row)
    alpha.insert(alpha.end(), rowAt(row), rowAt(row) + g.cx);
  g.bearingY -= first;
  g.cy = last - first + 1;
}

// A hollow box the height of a capital, for characters the table does not hold.
RenderedGlyph MissingBox(int capHeight, std::vector<uint8_t>& alpha) {
  RenderedGlyph g;
  g.code = 0;
  g.cy = std::max(4, capHeight);
  g.cx = std::max(3, (g.cy * 5 + 4) / 8);
  g.bearingX = 1;
  g.bearingY = g.cy;
  g.advance = g.cx + 2;
  g.offset = static_cast<uint32_t>(alpha.size());
  for (int y = 0; y < g.cy; ++y) {
    for (int x = 0; x < g.cx; ++x) {
      const bool edge = y == 0 || y == g.cy - 1 || x == 0 || x == g.cx - 1;
      alpha.push_back(edge ? 255 : 0);
    }
  }
  return g;
}

}  // namespace

bool RenderFace(const FaceRequest& request, RenderedFont& out, std::string& error) {
  FT_Library rawLib = nullptr;
  if (FT_Init_FreeType(&rawLib) != 0) {
    error = "cannot initialise FreeType";
    return false;
  }
  LibraryPtr lib(rawLib);
  FT_Face rawFace = nullptr;
  if (FT_New_Face(lib.get(), request.file.c_str(), 0, &rawFace) != 0) {
    error = "cannot open font file " + request.file;
    return false;
  }
  FacePtr face(rawFace);
  if (!FT_IS_SCALABLE(face.get()) || FT_Select_Charmap(face.get(), FT_ENCODING_UNICODE) != 0) {
    error = request.file + ": not a scalable font with a Unicode character map";
    return false;
  }
  // 72 dpi makes the char size a pixel size.
  if (FT_Set_Char_Size(face.get(), 0, request.emPx64, 72, 72) != 0) {
    error = request.file + ": cannot set the size";
    return false;
  }

  out = RenderedFont{};
  out.request = request;
  const FT_Size_Metrics& sm = face->size->metrics;
  out.ascent = Round26_6(sm.ascender);
  out.descent = -Round26_6(sm.descender);
  out.externalLeading = std::max(0, Round26_6(sm.height) - out.ascent - out.descent);
  out.emHeight = Round26_6(request.emPx64);

  const FT_Pos upos = FT_MulFix(face->underline_position, sm.y_scale);
  const FT_Pos uthick = FT_MulFix(face->underline_thickness, sm.y_scale);
  out.underlineThickness = std::max(1, Round26_6(uthick));
  const double topDepth = (-static_cast<double>(upos) - static_cast<double>(uthick) / 2) / 64.0;
  out.underlineOffset = std::max(1, static_cast<int>(std::floor(topDepth)) + 1);

  const FT_Int32 loadFlags = FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT;
  int capHeight = 0;
  long asciiAdvances = 0;
  int asciiCount = 0;
  for (uint32_t code = 32; code <= 255; ++code) {
    if (!WantCode(code)) continue;
    const FT_UInt index = FT_Get_Char_Index(face.get(), code);
    if (index == 0) {
      error = request.file + ": no glyph for character " + std::to_string(code);
      return false;
    }
    if (FT_Load_Glyph(face.get(), index, loadFlags) != 0) {
      error = request.file + ": cannot render character " + std::to_string(code);
      return false;
    }
    RenderedGlyph g;
    g.code = code;
    g.advance = Round26_6(face->glyph->advance.x);
    TakeBitmap(face->glyph, out.ascent, out.descent, g, out.alpha);
    if (code == 'H') capHeight = g.bearingY;
    if (code == 'x') out.xHeight = g.bearingY;
    if (code <= 126) {
      asciiAdvances += g.advance;
      ++asciiCount;
    }
    out.maxCharInc = std::max(out.maxCharInc, g.advance);
    out.glyphs.push_back(g);
  }
  // Average character width: the face's own figure (OS/2 table, xAvgCharWidth) scaled and
  // rounded, as PM's lAveCharWidth is the font's stated average; without that table, the
  // mean advance of printable ASCII.
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face.get(), FT_SFNT_OS2));
  if (os2 != nullptr && os2->version != 0xFFFF && os2->xAvgCharWidth > 0) {
    out.avgCharWidth = Round26_6(FT_MulFix(os2->xAvgCharWidth, sm.x_scale));
  } else {
    out.avgCharWidth = static_cast<int>((asciiAdvances + asciiCount / 2) / asciiCount);
  }
  // Whatever ink still stands out of the face's own ascent and descent widens the cell, as
  // PM's lMaxAscender and lMaxDescender cover every character.
  for (const RenderedGlyph& g : out.glyphs) {
    if (g.cy == 0) continue;
    out.ascent = std::max(out.ascent, g.bearingY);
    out.descent = std::max(out.descent, g.cy - g.bearingY);
  }
  out.missing = MissingBox(capHeight, out.alpha);
  out.maxCharInc = std::max(out.maxCharInc, out.missing.advance);
  return true;
}

}  // namespace fontgen
