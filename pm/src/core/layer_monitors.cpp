// SPDX-License-Identifier: MIT
// LayerQueryMonitors: the host's monitors as desktop rectangles.
#include "pm/layer_monitors.h"

#include "core/internal.h"

// Turns the host's lower-left-plus-extent rectangles into edge form for at most cMax entries, but
// returns the full monitor count, so a null array simply asks how many.
ULONG LayerQueryMonitors(PRECTL prclMonitors, ULONG cMax) {
  pm::core::Context* c = pm::core::Ctx();
  if (!c) return 0;
  const auto monitors = c->host.Monitors();
  for (ULONG i = 0; i < cMax && i < monitors.size() && prclMonitors; ++i) {
    const pm::host::Rect& m = monitors[i];
    prclMonitors[i] = {m.x, m.y, m.x + m.cx, m.y + m.cy};
  }
  return static_cast<ULONG>(monitors.size());
}
