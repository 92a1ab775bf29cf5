// SPDX-License-Identifier: MIT
// The compositor's globals, bound by name and version from one registry listener: what the host
// needs (compositor, shared memory, seat, xdg-shell, the layer shell and an idle protocol),
// what it uses when offered (decorations, the viewporter, xdg-output), and the outputs, which
// come and go (wl_outputs.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/wayland/wl_protocols.h"
#include "host/wayland/wl_proxy.h"

namespace pm::host::wayland {

// Told of outputs as they come (after the first round trip too) and go, by global name.
struct OutputWatch {
  std::function<void(wl_registry*, uint32_t name, uint32_t version)> added;
  std::function<void(uint32_t name)> removed;
};

struct Globals {
  Proxy<wl_registry> registry;
  Proxy<wl_compositor> compositor;
  Proxy<wl_shm> shm;
  Proxy<wl_seat> seat;
  uint32_t seatName = 0;
  Proxy<xdg_wm_base> wmBase;
  Proxy<zwlr_layer_shell_v1> layerShell;
  Proxy<zxdg_decoration_manager_v1> decorations;
  Proxy<wp_viewporter> viewporter;
  Proxy<zxdg_output_manager_v1> xdgOutputs;
  Proxy<ext_idle_notifier_v1> idleNotifier;
  Proxy<org_kde_kwin_idle> kdeIdle;
  OutputWatch outputs;

  // What a compositor that cannot host a blanker lacks, in words; empty when it has it all.
  std::string Missing() const;
};

// Starts listening on the display's registry (`globals` is the listener's data: it stays put); the
// globals are bound as their announcements are dispatched (the first round trip brings them all).
void ListenToRegistry(wl_display* display, Globals& globals);

}  // namespace pm::host::wayland
