// SPDX-License-Identifier: MIT
// A layer-shell surface of ours on one output, in the overlay layer, above every window and
// panel, pushing nothing aside (exclusive zone -1). The caller sets its anchor, size and input,
// then commits; the compositor's configure reaches the host (OnLayerConfigure).
#pragma once

#include <memory>

#include "host/wayland/wl_host.h"

namespace pm::host::wayland {

std::unique_ptr<LayerPiece> MakeLayerPiece(const Globals& g, const Output& output, SurfaceTag tag,
                                           const char* purpose);

}  // namespace pm::host::wayland
