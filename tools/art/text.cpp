// SPDX-License-Identifier: MIT
// FreeType glyph loading and placement. Only 7-bit text is drawn, one char a glyph.
#include "text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace art {

// Loads one outline font through FreeType, measures text and draws it into a coverage mask, and
// finds the extent of what a mask holds. Open must succeed before Advance or Draw has any effect.
// Both walk the text with a pen in 1/64 pixels, adding kerning and then the glyph's advance.
struct Font::Handles {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Handles() {
    // The face goes first because closing the library also destroys the faces it owns. The null
    // tests cover an Open that failed halfway.
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

// Defaulted here rather than in the header because unique_ptr needs the complete Handles type to
// delete it.
Font::Font() = default;
Font::~Font() = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;

std::string Font::Open(const std::string& path, int pixel_size) {
  auto h = std::make_unique<Handles>();
  if (FT_Init_FreeType(&h->library) != 0) return "cannot start FreeType";
  if (FT_New_Face(h->library, path.c_str(), 0, &h->face) != 0) return "cannot load font " + path;
  if (FT_Set_Pixel_Sizes(h->face, 0, static_cast<FT_UInt>(pixel_size)) != 0) {
    return "font " + path + " has no size " + std::to_string(pixel_size);
  }
  // Reached only when every step worked, so a failed Open leaves a previously opened font in use.
  h_ = std::move(h);
  return {};
}

int Font::Advance(std::string_view text) const {
  if (!h_) return 0;
  FT_Face face = h_->face;
  long pen = 0;
  FT_UInt previous = 0;
  for (char c : text) {
    const FT_UInt glyph = FT_Get_Char_Index(face, static_cast<unsigned char>(c));
    // Glyph 0 means the font lacks the character; it also marks the start of the text, so neither
    // case is kerned.
    if (previous && glyph && FT_HAS_KERNING(face)) {
      FT_Vector k{};
      FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &k);
      pen += k.x;
    }
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) == 0) pen += face->glyph->advance.x;
    previous = glyph;
  }
  // Adding 32 rounds to the nearest pixel: a pen of 1000 (15.625 pixels) gives 16.
  return static_cast<int>((pen + 32) >> 6);
}

void Font::Draw(std::string_view text, int x, int baseline, Mask& into) const {
  if (!h_) return;
  FT_Face face = h_->face;
  long pen = static_cast<long>(x) << 6;
  FT_UInt previous = 0;
  for (char c : text) {
    const FT_UInt glyph = FT_Get_Char_Index(face, static_cast<unsigned char>(c));
    if (previous && glyph && FT_HAS_KERNING(face)) {
      FT_Vector k{};
      FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &k);
      pen += k.x;
    }
    previous = glyph;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    // Only the drawing position is rounded; the pen keeps its fraction, so rounding does not build
    // up along the text.
    const int left = static_cast<int>((pen + 32) >> 6) + slot->bitmap_left;
    // bitmap_top counts upward from the baseline while mask rows run downward: baseline 20 and top
    // 14 start at row 6.
    const int top = baseline - slot->bitmap_top;
    for (unsigned row = 0; row < bm.rows; ++row) {
      for (unsigned col = 0; col < bm.width; ++col) {
        const int px = left + static_cast<int>(col), py = top + static_cast<int>(row);
        if (px < 0 || py < 0 || px >= into.width() || py >= into.height()) continue;
        const unsigned char v = bm.buffer[static_cast<long>(row) * bm.pitch + col];
        float& dst = into.ref(px, py);
        // Taking the maximum keeps overlapping glyphs from exceeding full coverage.
        dst = std::max(dst, static_cast<float>(v) / 255.0f);
      }
    }
    pen += slot->advance.x;
  }
}

InkBox InkBounds(const Mask& mask, float threshold) {
  // Starts inside out, so the first pixel above the threshold sets all four edges.
  InkBox box{mask.width(), mask.height(), -1, -1};
  for (int y = 0; y < mask.height(); ++y) {
    for (int x = 0; x < mask.width(); ++x) {
      if (mask.at(x, y) <= threshold) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x);
      box.bottom = std::max(box.bottom, y);
    }
  }
  if (box.right < 0) return InkBox{};
  return box;
}

}  // namespace art
