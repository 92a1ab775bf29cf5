// SPDX-License-Identifier: MIT
// The layer-shell surfaces' common part: one listener for the cover's pieces and the corners,
// and their making on one output.
#include "host/wayland/wl_layer.h"

#include "host/wayland/wl_host.h"

namespace pm::host::wayland {
namespace {

void OnConfigure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t cx, uint32_t cy) {
  auto* piece = static_cast<LayerPiece*>(data);
  piece->tag.host->OnLayerConfigure(*piece, serial, cx, cy);
}

void OnClosed(void* data, zwlr_layer_surface_v1*) {
  auto* piece = static_cast<LayerPiece*>(data);
  piece->tag.host->OnLayerClosed(*piece);
}

constexpr zwlr_layer_surface_v1_listener kLayerListener = {OnConfigure, OnClosed};

}  // namespace

std::unique_ptr<LayerPiece> MakeLayerPiece(const Globals& g, const Output& output, SurfaceTag tag,
                                           const char* purpose) {
  // On the heap because libwayland keeps the addresses of the piece and of its tag, for the
  // listener and the surface's user data; the piece must not be moved or copied elsewhere while
  // those proxies live. The handlers reach the host through tag.host, so the caller's tag must
  // have it set.
  auto piece = std::make_unique<LayerPiece>();
  piece->tag = tag;
  piece->outputName = output.name;
  piece->surface.reset(wl_compositor_create_surface(g.compositor.get()));
  wl_surface_set_user_data(piece->surface.get(), &piece->tag);
  piece->layer.reset(
      zwlr_layer_shell_v1_get_layer_surface(g.layerShell.get(), piece->surface.get(), output.output,
                                            ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, purpose));
  zwlr_layer_surface_v1_add_listener(piece->layer.get(), &kLayerListener, piece.get());
  // With -1 the surface also ignores the zones other surfaces reserve, so it can reach the
  // output's very edge under or over a panel.
  zwlr_layer_surface_v1_set_exclusive_zone(piece->layer.get(), -1);
  return piece;
}

}  // namespace pm::host::wayland
