// SPDX-License-Identifier: MIT
// The painting entry points of every window: its surface, made on the first paint, and the
// end of a paint; a cover's paints skip the black that its background shows already.
#include <memory>

#include "host/x11/x11_host.h"

namespace pm::host::x11 {

namespace {

constexpr Argb kOpaqueBlack = 0xFF000000;  // the cover's background

}  // namespace

Surface* X11Host::BeginPaint(WindowId w) {
  HostWindow* hw = Find(w);
  if (hw == nullptr) return nullptr;
  if (!Alive()) return &nullSurface_;
  if (!hw->surface) hw->surface = std::make_unique<WindowSurface>(conn_.draw(), hw->xid, *glyphs_);
  hw->surface->Begin(hw->content.cy);
  if (hw->kind == WindowKind::Cover) {
    coverSurface_.Use(*hw->surface, hw->drawnOn);
    return &coverSurface_;
  }
  return hw->surface.get();
}

void CoverSurface::FillRect(const Rect& r, Argb colour) {
  if (!*drawn_ && colour == kOpaqueBlack) return;  // the server's background shows that already
  *drawn_ = true;
  window_->FillRect(r, colour);
}

void CoverSurface::DrawMask(Point at, const Mask& mask, Argb colour) {
  *drawn_ = true;
  window_->DrawMask(at, mask, colour);
}

void CoverSurface::DrawGlyphs(std::span<const PlacedGlyph> glyphs, Argb colour) {
  *drawn_ = true;
  window_->DrawGlyphs(glyphs, colour);
}

void CoverSurface::DrawImage(Point at, const Image& image) {
  *drawn_ = true;
  window_->DrawImage(at, image);
}

void CoverSurface::DrawLine(Point from, Point to, Argb colour) {
  *drawn_ = true;
  window_->DrawLine(from, to, colour);
}

// Nothing is flushed: the paints of a turn of the queue go out together when the program next
// waits.
void X11Host::EndPaint(WindowId w) {
  if (HostWindow* hw = Find(w); hw != nullptr && hw->surface) hw->surface->Finish();
}

}  // namespace pm::host::x11
