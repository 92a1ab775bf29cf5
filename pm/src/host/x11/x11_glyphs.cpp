// SPDX-License-Identifier: MIT
#include "host/x11/x11_glyphs.h"

#include <algorithm>
#include <cstring>

namespace pm::host::x11 {
namespace {

// Glyphs of one run only take ids from here on, and are freed after it.
constexpr uint32_t kScratchIds = 0x80000000u;
// CompositeGlyphs32: the request's fixed part, and one element (length, pad, dx, dy, an id).
constexpr size_t kCompositeHeader = 28;
constexpr size_t kElement = 12;
// AddGlyphs: the fixed part, and each glyph's id and metrics.
constexpr size_t kAddHeader = 12;
// Sixteen bytes a glyph: four for its id and twelve for its metrics; the mask rows are counted
// apart.
constexpr size_t kAddPerGlyph = 4 + sizeof(xcb_render_glyphinfo_t);

// XCB gives the limit in units of four bytes.
size_t MaxRequestBytes(xcb_connection_t* c) {
  return size_t{xcb_get_maximum_request_length(c)} * 4;
}

}  // namespace

bool SaneSize(int32_t cx, int32_t cy, size_t have) {
  return cx > 0 && cy > 0 && cx <= 4096 && cy <= 4096 &&
         static_cast<size_t>(cx) * static_cast<size_t>(cy) <= have;
}

// The factor 257 spreads 0..255 over 0..65535. Alpha 128 with red 255 gives 255 * 128 * 257 / 255
// = 32896, the same as the alpha channel; the largest product, 255 * 255 * 257, still fits 32
// bits.
xcb_render_color_t Premultiplied(Argb c) {
  unsigned a = c >> 24;
  auto ch = [a](unsigned v) { return static_cast<uint16_t>(v * a * 257 / 255); };
  return {ch((c >> 16) & 0xFF), ch((c >> 8) & 0xFF), ch(c & 0xFF), static_cast<uint16_t>(a * 257)};
}

GlyphCache::~GlyphCache() {
  xcb_connection_t* c = target_.c;
  for (size_t i = 0; i < fillCount_; ++i) xcb_render_free_picture(c, fills_[i].picture);
  if (set_ != 0) xcb_render_free_glyph_set(c, set_);
}

// With the set and the fill count at zero the destructor sends nothing, and failed_ keeps Ready
// from making a new set, so later draws return early.
void GlyphCache::Abandon() {
  ids_.clear();
  fillCount_ = 0;
  set_ = 0;
  failed_ = true;
}

bool GlyphCache::Ready() {
  if (set_ != 0) return true;
  if (failed_ || target_.formats.a8 == 0) return false;
  set_ = xcb_generate_id(target_.c);
  xcb_render_create_glyph_set(target_.c, set_, target_.formats.a8);
  return true;
}

uint32_t GlyphCache::Id(const Mask& mask, bool kept, uint32_t scratch) {
  if (!SaneSize(mask.cx, mask.cy, mask.alpha.size())) return 0;
  // Width in the upper half, height in the lower: 8 x 16 gives 0x0000000800000010. Masks of the
  // same address but another size stay apart.
  const Key key{mask.alpha.data(), (static_cast<uint64_t>(mask.cx) << 32) | uint32_t(mask.cy)};
  if (kept) {
    if (auto it = ids_.find(key); it != ids_.end()) return it->second;
  }
  const uint32_t stride = target_.RowBytes(8, 8, static_cast<uint32_t>(mask.cx));
  const size_t bytes = size_t{stride} * static_cast<size_t>(mask.cy);
  const size_t max = MaxRequestBytes(target_.c);
  // A glyph too large for a request of its own is refused; one that only overfills the current
  // batch sends that batch first.
  if (stride == 0 || kAddHeader + kAddPerGlyph + bytes > max) return 0;
  if (kAddHeader + (addIds_.size() + 1) * kAddPerGlyph + addData_.size() + bytes > max) SendAdded();
  // Kept ids count up from 1, which leaves 0 to mean a glyph that cannot be drawn.
  const uint32_t id = kept ? nextId_++ : scratch;
  // The glyph's origin is its upper-left pixel, and drawing it moves no pen: each glyph of a
  // run is placed by its own element.
  addIds_.push_back(id);
  addInfo_.push_back({static_cast<uint16_t>(mask.cx), static_cast<uint16_t>(mask.cy), 0, 0, 0, 0});
  const size_t at = addData_.size();
  // The new bytes are zero, so the padding after each row is too. With a width of 5 and a stride
  // of 8, row 2 starts 16 bytes in and ends in three zeros.
  addData_.resize(at + bytes);
  for (int32_t y = 0; y < mask.cy; ++y) {
    auto src = mask.alpha.subspan(static_cast<size_t>(y) * mask.cx, mask.cx);
    std::copy(src.begin(), src.end(), addData_.begin() + static_cast<ptrdiff_t>(at + y * stride));
  }
  if (kept) ids_.emplace(key, id);
  return id;
}

void GlyphCache::SendAdded() {
  if (addIds_.empty()) return;
  xcb_render_add_glyphs(target_.c, set_, static_cast<uint32_t>(addIds_.size()), addIds_.data(),
                        addInfo_.data(), static_cast<uint32_t>(addData_.size()), addData_.data());
  addIds_.clear();
  addInfo_.clear();
  addData_.clear();
}

xcb_render_picture_t GlyphCache::Fill(Argb colour, bool& kept) {
  for (size_t i = 0; i < fillCount_; ++i) {
    if (fills_[i].colour == colour) {
      kept = true;
      return fills_[i].picture;
    }
  }
  const xcb_render_picture_t fill = xcb_generate_id(target_.c);
  xcb_render_create_solid_fill(target_.c, fill, Premultiplied(colour));
  // Once the table is full the caller owns the new fill and must free it after the run.
  kept = fillCount_ < kMaxFills;
  if (kept) fills_[fillCount_++] = {colour, fill};
  return fill;
}

void GlyphCache::Draw(xcb_render_picture_t dst, std::span<const GlyphAt> glyphs, Argb colour,
                      bool kept) {
  if (glyphs.empty() || !Ready()) return;
  xcb_connection_t* c = target_.c;
  std::vector<uint32_t> ids(glyphs.size());
  for (size_t i = 0; i < glyphs.size(); ++i) {
    ids[i] = Id(glyphs[i].mask, kept, kScratchIds + static_cast<uint32_t>(i));
  }
  // The last batch must go out before any composite request names its glyphs.
  SendAdded();
  bool fillKept = false;
  const xcb_render_picture_t fill = Fill(colour, fillKept);

  // One element a glyph, each placed from where the one before was (the first from the
  // destination's origin); a request ends when it is full or a step does not fit 16 bits.
  const size_t maxElements = (MaxRequestBytes(c) - kCompositeHeader) / kElement;
  std::vector<uint8_t> cmds;
  cmds.reserve(std::min(glyphs.size(), maxElements) * kElement);
  int32_t penX = 0;
  int32_t penY = 0;
  auto send = [&] {
    if (cmds.empty()) return;
    xcb_render_composite_glyphs_32(c, XCB_RENDER_PICT_OP_OVER, fill, dst, XCB_NONE, set_, 0, 0,
                                   static_cast<uint32_t>(cmds.size()), cmds.data());
    cmds.clear();
    // The next request starts again from the destination's origin.
    penX = penY = 0;
  };
  for (size_t i = 0; i < glyphs.size(); ++i) {
    if (ids[i] == 0) continue;
    int32_t dx = glyphs[i].x - penX;
    int32_t dy = glyphs[i].y - penY;
    // A step from -20000 to 20000 is 40000, which the cast turns into -25536, so a new request
    // starts. There the step is the glyph's own position, which is 16 bits already.
    if (cmds.size() / kElement == maxElements || dx != int16_t(dx) || dy != int16_t(dy)) {
      send();
      dx = glyphs[i].x;
      dy = glyphs[i].y;
    }
    uint8_t element[kElement] = {1};
    const auto sx = static_cast<int16_t>(dx);
    const auto sy = static_cast<int16_t>(dy);
    std::memcpy(element + 4, &sx, 2);
    std::memcpy(element + 6, &sy, 2);
    std::memcpy(element + 8, &ids[i], 4);
    cmds.insert(cmds.end(), element, element + kElement);
    penX = glyphs[i].x;
    penY = glyphs[i].y;
  }
  send();

  // The server takes requests in order, so the fill and the scratch glyphs are freed only after
  // the text is drawn.
  if (!fillKept) xcb_render_free_picture(c, fill);
  if (!kept) {
    // Refused glyphs were never added to the set, so their zeros must not be among the ids to
    // free.
    std::erase(ids, 0u);
    if (!ids.empty())
      xcb_render_free_glyphs(c, set_, static_cast<uint32_t>(ids.size()), ids.data());
  }
}

}  // namespace pm::host::x11
