// SPDX-License-Identifier: MIT
// Drawing on a window on the server. PM content coordinates (y up) become X coordinates
// (y down) in `Flip` alone; fills and lines go through a GC, masks, text and images through the
// rendering extension (text through the connection's glyph set, x11_glyphs.h).
#pragma once

#include <xcb/render.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "host/host.h"
#include "host/x11/x11_display.h"
#include "host/x11/x11_glyphs.h"

namespace pm::host::x11 {

// Uploads an ARGB image into a new 32-bit picture (premultiplied); the caller frees both.
// Returns false when the image is empty or inconsistent, or the server cannot take it.
bool UploadArgb(const DrawTarget& target, const Image& image, xcb_pixmap_t& pixmap,
                xcb_render_picture_t& picture);

// X coordinates of PM content coordinates for a content area `height` pixels high.
struct Flip {
  int32_t height;
  int32_t Y(int32_t pmY, int32_t extent = 1) const { return height - pmY - extent; }
};

// A clip as the server holds it: none (the whole window) or one rectangle.
struct ServerClip {
  bool none = true;
  xcb_rectangle_t r{};
  bool operator==(const ServerClip& o) const {
    return none == o.none && (none || (r.x == o.r.x && r.y == o.r.y && r.width == o.r.width &&
                                       r.height == o.r.height));
  }
};

// The core sets the clip before every drawing call, mostly to the one it had: the GC's and the
// picture's clip and the GC's colour go to the server only when a drawing that uses them needs
// another than they have. Opaque fills in one colour and clip, one after the other, go out as
// one PolyFillRectangle: before any other drawing, and when the paint ends (Finish).
class WindowSurface final : public Surface {
 public:
  WindowSurface(const DrawTarget& target, xcb_window_t window, GlyphCache& glyphs);
  ~WindowSurface() override;
  WindowSurface(const WindowSurface&) = delete;
  WindowSurface& operator=(const WindowSurface&) = delete;

  // Starts a paint: the content is `height` high, the clip is the whole window.
  void Begin(int32_t height);
  // Ends it: what is still gathered goes to the server.
  void Finish();

  void SetClip(const Rect& clip) override;
  void FillRect(const Rect& r, Argb colour) override;
  void DrawMask(Point at, const Mask& mask, Argb colour) override;
  void DrawGlyphs(std::span<const PlacedGlyph> glyphs, Argb colour) override;
  void DrawImage(Point at, const Image& image) override;
  void DrawLine(Point from, Point to, Argb colour) override;

  // The connection is gone: no request from now on.
  void Abandon() {
    dead_ = true;
    fills_.clear();
  }
  // The picture the surface draws through (0 without the extension).
  xcb_render_picture_t picture() const { return picture_; }
  // The window was destroyed by somebody else, and its picture with it: draw nothing more.
  void WindowGone() {
    dead_ = true;
    picture_ = 0;
    fills_.clear();
  }

 private:
  uint32_t Pixel(Argb colour) const;
  // The GC with the clip asked for (and the colour, when given), the picture with the clip.
  void GcReady(std::optional<Argb> colour = std::nullopt);
  void PictureReady();
  // Sends the opaque fills gathered so far.
  void SendFills();

  const DrawTarget& target_;
  xcb_connection_t* c_;
  xcb_window_t window_;
  GlyphCache& glyphs_;
  xcb_gcontext_t gc_ = 0;
  xcb_render_picture_t picture_ = 0;
  Flip flip_{0};
  ServerClip want_;
  std::optional<ServerClip> gcClip_;
  std::optional<ServerClip> pictureClip_;
  std::optional<uint32_t> foreground_;
  std::vector<xcb_rectangle_t> fills_;  // in the GC's colour and clip
  bool dead_ = false;
};

}  // namespace pm::host::x11
