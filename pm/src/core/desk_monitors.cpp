// SPDX-License-Identifier: MIT
// DeskQueryMonitors: the host's monitors as desktop rectangles.
#include "core/internal.h"
#include "pm/desk_monitors.h"

using namespace pm::core;

ULONG DeskQueryMonitors(HAB hab, PRECTL prclMonitors, ULONG cMax) {
  Context* c = Ctx();
  if (!c || c->hab != hab) return 0;
  const auto monitors = c->host.Monitors();
  for (ULONG i = 0; i < cMax && i < monitors.size() && prclMonitors; ++i) {
    const pm::host::Rect& m = monitors[i];
    prclMonitors[i] = {m.x, m.y, m.x + m.cx, m.y + m.cy};
  }
  return static_cast<ULONG>(monitors.size());
}
