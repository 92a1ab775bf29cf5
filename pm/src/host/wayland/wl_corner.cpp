// SPDX-License-Identifier: MIT
// The corners: a transparent overlay surface of the corner band's size at each corner of the
// desktop, on the output that shows that corner, or where none does, at the same corner of the
// nearest output (the rule the tick's corner test applies to the monitors). The pointer on one
// is the one place outside our windows where the host knows it, and that is all the corner
// test needs. No keyboard; made again whenever the outputs change.
#include <algorithm>

#include "host/wayland/wl_host.h"
#include "host/wayland/wl_layer.h"

namespace pm::host::wayland {
namespace {

// The widest band of the corner test: 6 pixels on the left and bottom edges, 5 on the others.
constexpr int32_t kBand = 6;

// How far pixel (x, y) lies from r (squared), 0 inside; compositor coordinates.
int64_t Distance(int32_t x, int32_t y, const Rect& r) {
  int64_t dx = 0, dy = 0;
  if (x < r.x) dx = r.x - x;
  if (x >= r.x + r.cx) dx = x - (r.x + r.cx - 1);
  if (y < r.y) dy = r.y - y;
  if (y >= r.y + r.cy) dy = y - (r.y + r.cy - 1);
  return dx * dx + dy * dy;
}

}  // namespace

void WaylandHost::PlaceCorners() {
  if (!g_.layerShell) return;
  const Rect d = outputs_.Desktop();
  if (d.Empty()) return;
  std::vector<std::unique_ptr<LayerPiece>> old;
  old.swap(corners_);
  for (const bool right : {false, true}) {
    for (const bool bottom : {false, true}) {
      const int32_t px = right ? d.x + d.cx - 1 : d.x;
      const int32_t py = bottom ? d.y + d.cy - 1 : d.y;
      const Output* best = nullptr;
      int64_t bestDistance = 0;
      for (const auto& o : outputs_.all()) {
        const Rect r = o->Layout();
        if (r.Empty()) continue;
        const int64_t dist = Distance(px, py, r);
        if (best == nullptr || dist < bestDistance) best = o.get(), bestDistance = dist;
      }
      if (best == nullptr) continue;
      const Rect r = best->Layout();
      const int32_t cx = std::min(kBand, r.cx), cy = std::min(kBand, r.cy);
      const Rect global{right ? r.x + r.cx - cx : r.x, bottom ? r.y + r.cy - cy : r.y, cx, cy};
      // One that stays where it was is kept: the pointer on it stays there.
      auto same = std::find_if(old.begin(), old.end(), [&](const auto& c) {
        return c && c->outputName == best->name && c->tag.global == global;
      });
      if (same != old.end()) {
        corners_.push_back(std::move(*same));
        continue;
      }
      auto piece = MakeLayerPiece(g_, *best, {this, Role::Corner, 0, global}, "noctra-corner");
      zwlr_layer_surface_v1_set_anchor(
          piece->layer.get(),
          (right ? ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT : ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT) |
              (bottom ? ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM : ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP));
      zwlr_layer_surface_v1_set_size(piece->layer.get(), cx, cy);
      wl_surface_commit(piece->surface.get());
      corners_.push_back(std::move(piece));
    }
  }
  for (auto& c : old)
    if (c && pointerOn_ == &c->tag) pointerOn_ = nullptr;
}

}  // namespace pm::host::wayland
