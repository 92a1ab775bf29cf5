// SPDX-License-Identifier: MIT
// The blank window: one overlay layer surface per output, anchored to all its edges, with the
// keyboard exclusively; each shows one black pixel that the viewporter stretches over the
// output (BlackPixel), so a blanking costs no full-size buffer. The core's cover window is the
// whole desktop; what it paints is not shown. Keys and moves on the pieces reach the cover's
// window.
#include <algorithm>

#include "host/wayland/wl_host.h"
#include "host/wayland/wl_layer.h"

namespace pm::host::wayland {

// Two by two black pixels, of which the viewport shows the middle: a compositor that samples
// the buffer with rounding (pixman's, scaling to an output of 800 pixels) then never reads
// past its edge, where a single pixel would leave a line of the desktop showing.
wl_buffer* WaylandHost::BlackPixel() {
  if (!blackPixel_) {
    blackPixel_ = ShmBuffer::Make(g_.shm.get(), 2, 2);
    if (!blackPixel_) return nullptr;
    std::fill(blackPixel_->pixels().begin(), blackPixel_->pixels().end(), 0xFF000000u);
  }
  return blackPixel_->buffer();
}

void WaylandHost::MapCover(HostWindow& hw) {
  hw.pieces.clear();
  FollowCover(hw);
}

// The cover on every output there is now: a piece for each new one, none for those gone, and
// each piece's place kept current; the pieces that stay are left as they are, so the screen
// stays black while outputs come and go.
void WaylandHost::FollowCover(HostWindow& hw) {
  const Rect d = outputs_.Desktop();
  hw.outer = {0, 0, std::max(d.cx, 1), std::max(d.cy, 1)};
  hw.state = ShowState::Maximized;
  std::erase_if(hw.pieces, [&](const auto& p) {
    const bool gone = std::none_of(
        outputs_.all().begin(), outputs_.all().end(),
        [&](const auto& o) { return o->name == p->outputName && !o->Layout().Empty(); });
    if (gone && pointerOn_ == &p->tag) pointerOn_ = nullptr;
    if (gone && keysOn_ == &p->tag) keysOn_ = nullptr;
    return gone;
  });
  for (const auto& o : outputs_.all()) {
    const Rect r = o->Layout();
    if (r.Empty()) continue;
    auto it = std::find_if(hw.pieces.begin(), hw.pieces.end(),
                           [&](const auto& p) { return p->outputName == o->name; });
    if (it != hw.pieces.end()) {
      (*it)->tag.global = r;
      continue;
    }
    auto piece = MakeLayerPiece(g_, *o, {this, Role::CoverPiece, hw.tag.window, r}, "noctra-cover");
    zwlr_layer_surface_v1_set_anchor(piece->layer.get(), ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                             ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                             ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                             ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_size(piece->layer.get(), 0, 0);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        piece->layer.get(), ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    if (g_.viewporter) {
      piece->viewport.reset(wp_viewporter_get_viewport(g_.viewporter.get(), piece->surface.get()));
    }
    wl_surface_commit(piece->surface.get());
    hw.pieces.push_back(std::move(piece));
  }
  // The pointer resting on a surface of ours (a corner) stays there under the cover, which it
  // enters only when it next moves: it goes from sight now.
  if (pointerOn_ && pointer_) wl_pointer_set_cursor(pointer_.get(), pointerSerial_, nullptr, 0, 0);
  Report(hw.tag.window, hw);
}

bool WaylandHost::CoverShown() const {
  for (const auto& [id, hw] : windows_)
    if (hw->kind == WindowKind::Cover && hw->shown) return true;
  return false;
}

void WaylandHost::OnLayerConfigure(LayerPiece& piece, uint32_t serial, uint32_t cx, uint32_t cy) {
  zwlr_layer_surface_v1_ack_configure(piece.layer.get(), serial);
  // The compositor configures again whenever it arranges the output: a commit for each would
  // have it arrange again, and so on.
  if (piece.configured && piece.cx == static_cast<int32_t>(cx) &&
      piece.cy == static_cast<int32_t>(cy))
    return;
  piece.configured = true;
  piece.cx = static_cast<int32_t>(cx);
  piece.cy = static_cast<int32_t>(cy);
  if (piece.tag.role == Role::Corner) {
    if (!clearPixel_) {
      clearPixel_ = ShmBuffer::Make(g_.shm.get(), piece.cx, piece.cy);
      if (!clearPixel_) return;
      std::fill(clearPixel_->pixels().begin(), clearPixel_->pixels().end(), 0u);
    }
    wl_surface_attach(piece.surface.get(), clearPixel_->buffer(), 0, 0);
  } else if (piece.viewport) {
    wl_surface_attach(piece.surface.get(), BlackPixel(), 0, 0);
    const wl_fixed_t half = wl_fixed_from_double(0.5), one = wl_fixed_from_int(1);
    wp_viewport_set_source(piece.viewport.get(), half, half, one, one);
    wp_viewport_set_destination(piece.viewport.get(), piece.cx, piece.cy);
  } else {
    // Without a viewporter, a buffer of the output's size (the cost the viewporter saves).
    HostWindow* hw = Find(piece.tag.window);
    if (hw == nullptr) return;
    ShmBuffer* b = hw->buffers.Free(g_.shm.get(), piece.cx, piece.cy);
    if (b == nullptr) return;
    std::fill(b->pixels().begin(), b->pixels().end(), 0xFF000000u);
    wl_surface_attach(piece.surface.get(), b->buffer(), 0, 0);
  }
  wl_surface_damage_buffer(piece.surface.get(), 0, 0, INT32_MAX, INT32_MAX);
  wl_surface_commit(piece.surface.get());
}

void WaylandHost::OnLayerClosed(LayerPiece& piece) {
  // The output went: its piece (or corner) goes with it; FollowOutputs makes what is missing.
  piece.configured = false;
  piece.layer.reset();
  piece.surface.reset();
}

}  // namespace pm::host::wayland
