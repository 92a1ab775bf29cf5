// SPDX-License-Identifier: MIT
#include "host/x11/x11_surface.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <vector>

namespace pm::host::x11 {
namespace {

// Writes client memory into a drawable; XInitImage describes our buffer, Xlib converts.
void PutPixels(Display* dpy, Drawable d, int depth, int bitsPerPixel, char* data, int cx, int cy,
               int stride) {
  XImage img = {};
  img.width = cx;
  img.height = cy;
  img.format = ZPixmap;
  img.data = data;
  img.byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  img.bitmap_unit = 32;
  img.bitmap_bit_order = MSBFirst;
  img.bitmap_pad = 32;
  img.depth = depth;
  img.bytes_per_line = stride;
  img.bits_per_pixel = bitsPerPixel;
  if (!XInitImage(&img)) return;
  GC gc = XCreateGC(dpy, d, 0, nullptr);
  XPutImage(dpy, d, gc, &img, 0, 0, 0, 0, static_cast<unsigned>(cx), static_cast<unsigned>(cy));
  XFreeGC(dpy, gc);
}

bool Sane(int32_t cx, int32_t cy, size_t have) {
  return cx > 0 && cy > 0 && cx <= 4096 && cy <= 4096 &&
         static_cast<size_t>(cx) * static_cast<size_t>(cy) <= have;
}

RenderColour Premultiplied(Argb c) {
  unsigned a = c >> 24;
  auto ch = [a](unsigned v) { return static_cast<uint16_t>(v * a * 257 / 255); };
  return RenderColour{ch((c >> 16) & 0xFF), ch((c >> 8) & 0xFF), ch(c & 0xFF),
                      static_cast<uint16_t>(a * 257)};
}

XPoint At(int32_t x, int32_t y) { return {static_cast<short>(x), static_cast<short>(y)}; }

XRectangle XRect(int32_t x, int32_t y, int32_t cx, int32_t cy) {
  return {static_cast<short>(x), static_cast<short>(y), static_cast<unsigned short>(cx),
          static_cast<unsigned short>(cy)};
}

}  // namespace

GlyphCache::~GlyphCache() {
  for (auto& [key, e] : entries_) {
    render_.FreePicture(e.picture);
    XFreePixmap(dpy_, e.pixmap);
  }
}

Picture GlyphCache::Get(const Mask& mask) {
  if (!Sane(mask.cx, mask.cy, mask.alpha.size())) return 0;
  Key key{mask.alpha.data(), (static_cast<uint64_t>(mask.cx) << 32) | uint32_t(mask.cy)};
  if (auto it = entries_.find(key); it != entries_.end()) return it->second.picture;

  const PictFormat a8 = render_.formats().a8;
  if (a8 == 0) return 0;
  int stride = (mask.cx + 3) & ~3;
  std::vector<char> rows(static_cast<size_t>(stride) * mask.cy);
  for (int y = 0; y < mask.cy; ++y) {
    auto src = mask.alpha.subspan(static_cast<size_t>(y) * mask.cx, mask.cx);
    std::copy(src.begin(), src.end(), rows.begin() + static_cast<ptrdiff_t>(y) * stride);
  }
  Pixmap pm = XCreatePixmap(dpy_, root_, mask.cx, mask.cy, 8);
  PutPixels(dpy_, pm, 8, 8, rows.data(), mask.cx, mask.cy, stride);
  Picture pic = render_.CreatePicture(pm, a8);
  entries_.emplace(key, Entry{pm, pic});
  return pic;
}

bool UploadArgb(Display* dpy, Render& render, Window root, const Image& image, Pixmap& pixmap,
                Picture& picture) {
  if (!Sane(image.cx, image.cy, image.pixels.size())) return false;
  const PictFormat argb = render.formats().argb32;
  if (argb == 0) return false;
  size_t n = static_cast<size_t>(image.cx) * image.cy;
  std::vector<uint32_t> pre(n);
  for (size_t i = 0; i < n; ++i) {
    uint32_t c = image.pixels[i];
    uint32_t a = c >> 24;
    auto ch = [a](uint32_t v) { return (v * a + 127) / 255; };
    pre[i] = (a << 24) | (ch((c >> 16) & 0xFF) << 16) | (ch((c >> 8) & 0xFF) << 8) | ch(c & 0xFF);
  }
  pixmap = XCreatePixmap(dpy, root, image.cx, image.cy, 32);
  PutPixels(dpy, pixmap, 32, 32, reinterpret_cast<char*>(pre.data()), image.cx, image.cy,
            image.cx * 4);
  picture = render.CreatePicture(pixmap, argb);
  return true;
}

WindowSurface::WindowSurface(Display* dpy, Render& render, Window window, Visual* visual,
                             GlyphCache& glyphs)
    : dpy_(dpy), render_(render), window_(window), visual_(visual), glyphs_(glyphs) {
  gc_ = XCreateGC(dpy_, window_, 0, nullptr);
  if (const PictFormat f = render_.formats().visual; f != 0) {
    const uint32_t subwindowMode[] = {ClipByChildren};
    picture_ = render_.CreatePicture(window_, f, CPSubwindowMode, subwindowMode);
  }
}

WindowSurface::~WindowSurface() {
  // Also on a lost connection: Xlib drops the requests of a display that had an I/O error,
  // and freeing here releases the client-side memory of the GC.
  if (picture_ != 0) render_.FreePicture(picture_);
  XFreeGC(dpy_, gc_);
}

void WindowSurface::Begin(int32_t height) {
  flip_ = Flip{height};
  if (dead_) return;
  XSetClipMask(dpy_, gc_, None);
  if (picture_ != 0) {
    const uint32_t noClipMask[] = {None};
    render_.ChangePicture(picture_, CPClipMask, noClipMask);
  }
}

void WindowSurface::SetClip(const Rect& clip) {
  if (dead_) return;
  XRectangle r = {};
  if (!clip.Empty()) r = XRect(clip.x, flip_.Y(clip.y, clip.cy), clip.cx, clip.cy);
  XSetClipRectangles(dpy_, gc_, 0, 0, &r, 1, Unsorted);
  if (picture_ != 0) render_.SetPictureClipRectangles(picture_, 0, 0, {&r, 1});
}

unsigned long WindowSurface::Pixel(Argb colour) const {
  auto place = [](unsigned v, unsigned long mask) -> unsigned long {
    if (mask == 0) return 0;
    int shift = std::countr_zero(mask);
    int bits = std::popcount(mask);
    unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(v) << (bits - 8)
                                     : static_cast<unsigned long>(v) >> (8 - bits);
    return (scaled << shift) & mask;
  };
  return place((colour >> 16) & 0xFF, visual_->red_mask) |
         place((colour >> 8) & 0xFF, visual_->green_mask) |
         place(colour & 0xFF, visual_->blue_mask);
}

void WindowSurface::FillRect(const Rect& r, Argb colour) {
  if (dead_ || r.Empty()) return;
  int y = flip_.Y(r.y, r.cy);
  if ((colour >> 24) == 0xFF || picture_ == 0) {
    XSetForeground(dpy_, gc_, Pixel(colour));
    XFillRectangle(dpy_, window_, gc_, r.x, y, static_cast<unsigned>(r.cx),
                   static_cast<unsigned>(r.cy));
    return;
  }
  const XRectangle rect = XRect(r.x, y, r.cx, r.cy);
  render_.FillRectangles(PictOpOver, picture_, Premultiplied(colour), {&rect, 1});
}

void WindowSurface::DrawMask(Point at, const Mask& mask, Argb colour) {
  if (dead_ || picture_ == 0) return;
  Picture glyph = glyphs_.Get(mask);
  if (glyph == 0) return;
  const Picture src = render_.CreateSolidFill(Premultiplied(colour));
  if (src == 0) return;
  render_.Composite(PictOpOver, src, glyph, picture_, {0, 0}, {0, 0},
                    At(at.x, flip_.Y(at.y, mask.cy)), static_cast<uint16_t>(mask.cx),
                    static_cast<uint16_t>(mask.cy));
  render_.FreePicture(src);
}

void WindowSurface::DrawImage(Point at, const Image& image) {
  if (dead_ || picture_ == 0) return;
  Pixmap pm = 0;
  Picture pic = 0;
  if (!UploadArgb(dpy_, render_, window_, image, pm, pic)) return;
  render_.Composite(PictOpOver, pic, None, picture_, {0, 0}, {0, 0},
                    At(at.x, flip_.Y(at.y, image.cy)), static_cast<uint16_t>(image.cx),
                    static_cast<uint16_t>(image.cy));
  render_.FreePicture(pic);
  XFreePixmap(dpy_, pm);
}

void WindowSurface::DrawLine(Point from, Point to, Argb colour) {
  if (dead_) return;
  XSetForeground(dpy_, gc_, Pixel(colour));
  // Zero-width lines with the default CapButt include both end points.
  XDrawLine(dpy_, window_, gc_, from.x, flip_.Y(from.y), to.x, flip_.Y(to.y));
}

}  // namespace pm::host::x11
