// SPDX-License-Identifier: MIT
// Text on the server through the rendering extension's glyph sets: every glyph of the program's
// fonts is sent once (AddGlyphs) into one glyph set of format A8, and a run of text is one
// CompositeGlyphs, in a solid fill of its colour that is kept for the next run. A glyph is
// found again by its mask's address: the fonts' tables live as long as the program. Shared by
// all windows of a connection.
#pragma once

#include <xcb/render.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "host/host.h"
#include "host/x11/x11_display.h"

namespace pm::host::x11 {

// A mask and where its upper-left pixel lands, in X coordinates of the destination.
struct GlyphAt {
  int16_t x = 0;
  int16_t y = 0;
  Mask mask;
};

// Whether an image or a mask of cx x cy can go to the server: each side within 4096 pixels, and
// `have` pixels behind it.
bool SaneSize(int32_t cx, int32_t cy, size_t have);
// The rendering extension's colour of an ARGB value.
xcb_render_color_t Premultiplied(Argb c);

class GlyphCache {
 public:
  explicit GlyphCache(const DrawTarget& target) : target_(target) {}
  ~GlyphCache();
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;

  // Composites the glyphs in `colour` over `dst`, each as if alone (no mask format: where
  // glyphs overlap, the second blends over the first, as on the headless raster). `kept`: the
  // masks live in the fonts' tables; otherwise each mask is sent for this run only.
  void Draw(xcb_render_picture_t dst, std::span<const GlyphAt> glyphs, Argb colour, bool kept);
  // The connection is gone: forget the resources without freeing them.
  void Abandon();

 private:
  using Key = std::pair<const uint8_t*, uint64_t>;
  bool Ready();
  // The glyph's id in the set, sending it first when it is new (a mask of a run only gets
  // `scratch`); 0 when it cannot be drawn.
  uint32_t Id(const Mask& mask, bool kept, uint32_t scratch);
  // A solid fill of the colour: a kept one, or one for this run only (`kept` false).
  xcb_render_picture_t Fill(Argb colour, bool& kept);
  void SendAdded();

  const DrawTarget& target_;
  xcb_render_glyphset_t set_ = 0;
  bool failed_ = false;
  std::map<Key, uint32_t> ids_;
  uint32_t nextId_ = 1;
  // Solid fills kept, one a colour; text in more colours than this gets one for its run only.
  struct SolidFill {
    Argb colour;
    xcb_render_picture_t picture;
  };
  static constexpr size_t kMaxFills = 32;
  SolidFill fills_[kMaxFills] = {};
  size_t fillCount_ = 0;
  // Glyphs to be sent in the next AddGlyphs: their ids, metrics and rows.
  std::vector<uint32_t> addIds_;
  std::vector<xcb_render_glyphinfo_t> addInfo_;
  std::vector<uint8_t> addData_;
};

}  // namespace pm::host::x11
