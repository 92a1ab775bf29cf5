// SPDX-License-Identifier: MIT
// Drawing on a window on the server. PM content coordinates (y up) become X coordinates
// (y down) in `Flip` alone; fills and lines go through a GC, masks and images through the
// rendering extension.
// Glyph masks are uploaded once and kept by their data pointer (they live in static tables).
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <map>
#include <utility>

#include "host/host.h"
#include "host/x11/x11_render.h"

namespace pm::host::x11 {

// Server-side copies of glyph masks, shared by all windows of a connection.
class GlyphCache {
 public:
  GlyphCache(Display* dpy, Render& render, Window root) : dpy_(dpy), render_(render), root_(root) {}
  ~GlyphCache();
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;
  // Picture of format A8 holding the mask; 0 when it cannot be made.
  Picture Get(const Mask& mask);
  // The connection is gone: forget the resources without freeing them.
  void Abandon() { entries_.clear(); }
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    Pixmap pixmap;
    Picture picture;
  };
  using Key = std::pair<const uint8_t*, uint64_t>;
  Display* dpy_;
  Render& render_;
  Window root_;
  std::map<Key, Entry> entries_;
};

// Uploads an ARGB image into a new 32-bit picture (premultiplied); the caller frees both.
// Returns false when the image is empty or inconsistent.
bool UploadArgb(Display* dpy, Render& render, Window root, const Image& image, Pixmap& pixmap,
                Picture& picture);

// X coordinates of PM content coordinates for a content area `height` pixels high.
struct Flip {
  int32_t height;
  int32_t Y(int32_t pmY, int32_t extent = 1) const { return height - pmY - extent; }
};

class WindowSurface final : public Surface {
 public:
  // `visual` is the default one, whose picture format the connection's Render knows.
  WindowSurface(Display* dpy, Render& render, Window window, Visual* visual, GlyphCache& glyphs);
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

  // The connection is gone: no Xlib call from now on.
  void Abandon() { dead_ = true; }
  // The picture the surface draws through (0 before the first paint).
  Picture picture() const { return picture_; }
  // The window was destroyed by somebody else, and its picture with it: draw nothing more.
  void WindowGone() {
    dead_ = true;
    picture_ = 0;
  }

 private:
  unsigned long Pixel(Argb colour) const;

  Display* dpy_;
  Render& render_;
  Window window_;
  Visual* visual_;
  GlyphCache& glyphs_;
  GC gc_ = nullptr;
  Picture picture_ = 0;
  Flip flip_{0};
  bool dead_ = false;
};

}  // namespace pm::host::x11
