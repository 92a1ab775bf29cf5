// SPDX-License-Identifier: MIT
// One face at one size, rendered by FreeType into the form the generated table takes: metrics,
// glyphs sorted by code, and one alpha array that every glyph's bitmap points into.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fontgen {

// What the build asks for: a PM face name and point size, and how to render it.
struct FaceRequest {
  std::string pmFace;  // "System Proportional", "Tms Rmn"
  int points = 0;      // the PM point size in the font's name
  bool bold = false;
  int emPx64 = 0;    // em size in 1/64 pixels
  std::string file;  // outline font file
};

struct RenderedGlyph {
  uint32_t code = 0;
  int advance = 0;
  int bearingX = 0;  // bitmap's left edge right of the pen
  int bearingY = 0;  // bitmap's top edge above the baseline
  int cx = 0;
  int cy = 0;
  uint32_t offset = 0;  // into RenderedFont::alpha
};

struct RenderedFont {
  FaceRequest request;
  int ascent = 0;
  int descent = 0;
  int externalLeading = 0;
  int avgCharWidth = 0;
  int maxCharInc = 0;
  int emHeight = 0;
  int xHeight = 0;
  int underlineOffset = 0;
  int underlineThickness = 0;
  std::vector<RenderedGlyph> glyphs;
  RenderedGlyph missing;
  std::vector<uint8_t> alpha;
};

// Renders Latin-1 32-126 and 160-255. Returns false with `error` set when the file cannot be
// read or lacks a glyph the program needs.
bool RenderFace(const FaceRequest& request, RenderedFont& out, std::string& error);

}  // namespace fontgen
