// SPDX-License-Identifier: MIT
// Drawing on a window on the server. PM content coordinates (y up) become X coordinates
// (y down) in `Flip` alone; fills and lines go through a GC, masks and images through the
// rendering extension. Glyph masks are uploaded once and kept by their data pointer (they live
// in static tables).
#pragma once

#include <xcb/render.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <map>
#include <utility>

#include "host/host.h"
#include "host/x11/x11_display.h"

namespace pm::host::x11 {

// Server-side copies of glyph masks, shared by all windows of a connection.
class GlyphCache {
 public:
  explicit GlyphCache(const DrawTarget& target) : target_(target) {}
  ~GlyphCache();
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;
  // Picture of format A8 holding the mask; 0 when it cannot be made.
  xcb_render_picture_t Get(const Mask& mask);
  // The connection is gone: forget the resources without freeing them.
  void Abandon() { entries_.clear(); }
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    xcb_pixmap_t pixmap;
    xcb_render_picture_t picture;
  };
  using Key = std::pair<const uint8_t*, uint64_t>;
  const DrawTarget& target_;
  std::map<Key, Entry> entries_;
};

// Uploads an ARGB image into a new 32-bit picture (premultiplied); the caller frees both.
// Returns false when the image is empty or inconsistent, or the server cannot take it.
bool UploadArgb(const DrawTarget& target, const Image& image, xcb_pixmap_t& pixmap,
                xcb_render_picture_t& picture);

// X coordinates of PM content coordinates for a content area `height` pixels high.
struct Flip {
  int32_t height;
  int32_t Y(int32_t pmY, int32_t extent = 1) const { return height - pmY - extent; }
};

class WindowSurface final : public Surface {
 public:
  WindowSurface(const DrawTarget& target, xcb_window_t window, GlyphCache& glyphs);
  ~WindowSurface() override;
  WindowSurface(const WindowSurface&) = delete;
  WindowSurface& operator=(const WindowSurface&) = delete;

  // Starts a paint: the content is `height` high, the clip is the whole window.
  void Begin(int32_t height);

  void SetClip(const Rect& clip) override;
  void FillRect(const Rect& r, Argb colour) override;
  void DrawMask(Point at, const Mask& mask, Argb colour) override;
  void DrawImage(Point at, const Image& image) override;
  void DrawLine(Point from, Point to, Argb colour) override;

  // The connection is gone: no request from now on.
  void Abandon() { dead_ = true; }
  // The picture the surface draws through (0 without the extension).
  xcb_render_picture_t picture() const { return picture_; }
  // The window was destroyed by somebody else, and its picture with it: draw nothing more.
  void WindowGone() {
    dead_ = true;
    picture_ = 0;
  }

 private:
  uint32_t Pixel(Argb colour) const;

  const DrawTarget& target_;
  xcb_connection_t* c_;
  xcb_window_t window_;
  GlyphCache& glyphs_;
  xcb_gcontext_t gc_ = 0;
  xcb_render_picture_t picture_ = 0;
  Flip flip_{0};
  bool dead_ = false;
};

}  // namespace pm::host::x11
