// SPDX-License-Identifier: MIT
#include "host/x11/x11_surface.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace pm::host::x11 {
namespace {

// Writes rows of a ZPixmap image, already in the server's row layout, into a drawable: in
// bands, each of which fits one request.
void PutRows(const DrawTarget& t, xcb_drawable_t d, uint8_t depth, const std::vector<uint8_t>& rows,
             uint32_t rowBytes, uint16_t cx, uint16_t cy) {
  constexpr uint32_t kHeader = 24;  // PutImage's fixed part
  const uint64_t maxBytes = uint64_t{xcb_get_maximum_request_length(t.c)} * 4;
  if (maxBytes <= kHeader + rowBytes) return;
  const auto perBand =
      static_cast<uint16_t>(std::min<uint64_t>((maxBytes - kHeader) / rowBytes, cy));
  const xcb_gcontext_t gc = xcb_generate_id(t.c);
  xcb_create_gc(t.c, gc, d, 0, nullptr);
  for (uint16_t y = 0; y < cy; y = static_cast<uint16_t>(y + perBand)) {
    const auto band = static_cast<uint16_t>(std::min<uint32_t>(perBand, cy - y));
    xcb_put_image(t.c, XCB_IMAGE_FORMAT_Z_PIXMAP, d, gc, cx, band, 0, static_cast<int16_t>(y), 0,
                  depth, band * rowBytes, rows.data() + size_t{y} * rowBytes);
  }
  xcb_free_gc(t.c, gc);
}

// Drawing coordinates on the wire; what the core draws lies within its windows.
int16_t Coord(int32_t v) {
  return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}
uint16_t Extent(int32_t v) { return static_cast<uint16_t>(std::clamp<int32_t>(v, 0, UINT16_MAX)); }

xcb_rectangle_t XRect(int32_t x, int32_t y, int32_t cx, int32_t cy) {
  return {Coord(x), Coord(y), Extent(cx), Extent(cy)};
}

}  // namespace

bool UploadArgb(const DrawTarget& t, const Image& image, xcb_pixmap_t& pixmap,
                xcb_render_picture_t& picture) {
  if (!SaneSize(image.cx, image.cy, image.pixels.size())) return false;
  const uint32_t argb = t.formats.argb32;
  const uint32_t stride = t.RowBytes(32, 32, static_cast<uint32_t>(image.cx));
  if (argb == 0 || stride == 0) return false;
  std::vector<uint8_t> rows(size_t{stride} * static_cast<size_t>(image.cy));
  for (int32_t y = 0; y < image.cy; ++y) {
    for (int32_t x = 0; x < image.cx; ++x) {
      const uint32_t c = image.pixels[static_cast<size_t>(y) * image.cx + x];
      const uint32_t a = c >> 24;
      auto ch = [a](uint32_t v) { return (v * a + 127) / 255; };
      uint32_t p =
          (a << 24) | (ch((c >> 16) & 0xFF) << 16) | (ch((c >> 8) & 0xFF) << 8) | ch(c & 0xFF);
      if (t.swapPixels) p = __builtin_bswap32(p);
      std::memcpy(rows.data() + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, &p,
                  sizeof p);
    }
  }
  pixmap = xcb_generate_id(t.c);
  xcb_create_pixmap(t.c, 32, pixmap, t.root, static_cast<uint16_t>(image.cx),
                    static_cast<uint16_t>(image.cy));
  PutRows(t, pixmap, 32, rows, stride, static_cast<uint16_t>(image.cx),
          static_cast<uint16_t>(image.cy));
  picture = xcb_generate_id(t.c);
  xcb_render_create_picture(t.c, picture, pixmap, argb, 0, nullptr);
  return true;
}

WindowSurface::WindowSurface(const DrawTarget& target, xcb_window_t window, GlyphCache& glyphs)
    : target_(target), c_(target.c), window_(window), glyphs_(glyphs) {
  gc_ = xcb_generate_id(c_);
  xcb_create_gc(c_, gc_, window_, 0, nullptr);
  if (const uint32_t f = target_.formats.visual; f != 0) {
    picture_ = xcb_generate_id(c_);
    const uint32_t subwindowMode[] = {XCB_SUBWINDOW_MODE_CLIP_BY_CHILDREN};
    xcb_render_create_picture(c_, picture_, window_, f, XCB_RENDER_CP_SUBWINDOW_MODE,
                              subwindowMode);
  }
}

WindowSurface::~WindowSurface() {
  // On a lost connection XCB sends nothing more: these only cost a call.
  if (picture_ != 0) xcb_render_free_picture(c_, picture_);
  xcb_free_gc(c_, gc_);
}

void WindowSurface::Begin(int32_t height) {
  SendFills();
  flip_ = Flip{height};
  want_ = ServerClip{};
}

void WindowSurface::Finish() { SendFills(); }

void WindowSurface::SendFills() {
  if (fills_.empty()) return;
  if (!dead_) {
    xcb_poly_fill_rectangle(c_, window_, gc_, static_cast<uint32_t>(fills_.size()), fills_.data());
  }
  fills_.clear();
}

void WindowSurface::SetClip(const Rect& clip) {
  want_.none = false;
  want_.r = {};
  if (!clip.Empty()) want_.r = XRect(clip.x, flip_.Y(clip.y, clip.cy), clip.cx, clip.cy);
}

void WindowSurface::GcReady(std::optional<Argb> colour) {
  if (!fills_.empty() && (gcClip_ != want_ || (colour && foreground_ != Pixel(*colour)))) {
    SendFills();
  }
  if (gcClip_ != want_) {
    if (want_.none) {
      const uint32_t none[] = {XCB_NONE};
      xcb_change_gc(c_, gc_, XCB_GC_CLIP_MASK, none);
    } else {
      xcb_set_clip_rectangles(c_, XCB_CLIP_ORDERING_UNSORTED, gc_, 0, 0, 1, &want_.r);
    }
    gcClip_ = want_;
  }
  if (colour && foreground_ != Pixel(*colour)) {
    foreground_ = Pixel(*colour);
    const uint32_t fg[] = {*foreground_};
    xcb_change_gc(c_, gc_, XCB_GC_FOREGROUND, fg);
  }
}

void WindowSurface::PictureReady() {
  SendFills();  // drawn before what comes now
  if (pictureClip_ == want_) return;
  if (want_.none) {
    const uint32_t none[] = {XCB_NONE};
    xcb_render_change_picture(c_, picture_, XCB_RENDER_CP_CLIP_MASK, none);
  } else {
    xcb_render_set_picture_clip_rectangles(c_, picture_, 0, 0, 1, &want_.r);
  }
  pictureClip_ = want_;
}

uint32_t WindowSurface::Pixel(Argb colour) const {
  auto place = [](unsigned v, uint32_t mask) -> uint32_t {
    if (mask == 0) return 0;
    int shift = std::countr_zero(mask);
    int bits = std::popcount(mask);
    uint32_t scaled =
        bits >= 8 ? static_cast<uint32_t>(v) << (bits - 8) : static_cast<uint32_t>(v) >> (8 - bits);
    return (scaled << shift) & mask;
  };
  return place((colour >> 16) & 0xFF, target_.redMask) |
         place((colour >> 8) & 0xFF, target_.greenMask) | place(colour & 0xFF, target_.blueMask);
}

void WindowSurface::FillRect(const Rect& r, Argb colour) {
  if (dead_ || r.Empty()) return;
  const xcb_rectangle_t rect = XRect(r.x, flip_.Y(r.y, r.cy), r.cx, r.cy);
  if ((colour >> 24) == 0xFF || picture_ == 0) {
    GcReady(colour);
    fills_.push_back(rect);
    return;
  }
  PictureReady();
  xcb_render_fill_rectangles(c_, XCB_RENDER_PICT_OP_OVER, picture_, Premultiplied(colour), 1,
                             &rect);
}

// A mask of the moment (a drawn disc) is sent for this drawing only.
void WindowSurface::DrawMask(Point at, const Mask& mask, Argb colour) {
  if (dead_ || picture_ == 0) return;
  const GlyphAt g[] = {{Coord(at.x), Coord(flip_.Y(at.y, mask.cy)), mask}};
  PictureReady();
  glyphs_.Draw(picture_, g, colour, false);
}

void WindowSurface::DrawGlyphs(std::span<const PlacedGlyph> glyphs, Argb colour) {
  if (dead_ || picture_ == 0 || glyphs.empty()) return;
  std::vector<GlyphAt> placed;
  placed.reserve(glyphs.size());
  for (const PlacedGlyph& g : glyphs) {
    placed.push_back({Coord(g.at.x), Coord(flip_.Y(g.at.y, g.mask.cy)), g.mask});
  }
  PictureReady();
  glyphs_.Draw(picture_, placed, colour, true);
}

void WindowSurface::DrawImage(Point at, const Image& image) {
  if (dead_ || picture_ == 0) return;
  xcb_pixmap_t pm = 0;
  xcb_render_picture_t pic = 0;
  if (!UploadArgb(target_, image, pm, pic)) return;
  PictureReady();
  xcb_render_composite(c_, XCB_RENDER_PICT_OP_OVER, pic, XCB_NONE, picture_, 0, 0, 0, 0,
                       Coord(at.x), Coord(flip_.Y(at.y, image.cy)), Extent(image.cx),
                       Extent(image.cy));
  xcb_render_free_picture(c_, pic);
  xcb_free_pixmap(c_, pm);
}

void WindowSurface::DrawLine(Point from, Point to, Argb colour) {
  if (dead_) return;
  GcReady(colour);
  SendFills();
  // Zero-width lines with the default CapButt include both end points.
  const xcb_segment_t s = {Coord(from.x), Coord(flip_.Y(from.y)), Coord(to.x),
                           Coord(flip_.Y(to.y))};
  xcb_poly_segment(c_, window_, gc_, 1, &s);
}

}  // namespace pm::host::x11
