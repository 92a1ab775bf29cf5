// SPDX-License-Identifier: MIT
// DeskQueryMonitors: the host's monitors as desktop rectangles.
#include "core/internal.h"
#include "pm/desk_monitors.h"

using namespace pm::core;

ULONG DeskQueryMonitors(HAB hab, ULONG iFirst, PRECTL prclMonitors, ULONG cMax) {
  Context* c = Ctx();
  if (!c || c->hab != hab) return 0;
  const auto monitors = c->host.Monitors();
  for (size_t i = iFirst, n = 0; n < cMax && i < monitors.size() && prclMonitors; ++i, ++n) {
    const pm::host::Rect& m = monitors[i];
    prclMonitors[n] = {m.x, m.y, m.x + m.cx, m.y + m.cy};
  }
  return static_cast<ULONG>(monitors.size());
}
