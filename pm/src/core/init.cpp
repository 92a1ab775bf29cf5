// SPDX-License-Identifier: MIT
// Anchor block and message queue: WinInitialize creates the core's context on the installed
// host, WinTerminate drops it with every window. A program starts from nothing: the context is
// new, and the profile service forgets what an earlier run in this process left.
#include "core/internal.h"
#include "pm/pmwin.h"
#include "prf/prf_state.h"

namespace pm::core {
namespace {
uint16_t NextGeneration() {
  static uint16_t g = 0;
  g = static_cast<uint16_t>(g + 1 == 0 ? 1 : g + 1);
  return g;
}
}  // namespace
}  // namespace pm::core

using namespace pm::core;
namespace host = pm::host;

HAB WinInitialize(ULONG) {
  auto& slot = ContextSlot();
  if (slot) return NULLHANDLE;  // one anchor block per thread
  // The process entry connects the host and installs it; without one there is no desktop.
  pm::host::Host* h = InstalledHost();
  if (!h) return NULLHANDLE;
  pm::prf::StartAfresh();
  slot = std::make_unique<Context>(*h);
  slot->hab = (static_cast<ULONG>(NextGeneration()) << 16) | 1;
  RegisterPredefinedClasses(*slot);
  PointerShape arrow;
  arrow.system = true;
  slot->arrow = AddPointer(*slot, std::move(arrow));
  slot->current = slot->arrow;
  RunCreatedHook(*slot);
  return slot->hab;
}

BOOL WinTerminate(HAB hab) {
  auto& slot = ContextSlot();
  if (!slot || slot->hab != hab) return FALSE;
  if (slot->hmq) WinDestroyMsgQueue(slot->hmq);
  slot.reset();
  return TRUE;
}

HMQ WinCreateMsgQueue(HAB hab, LONG) {
  Context* c = Ctx();
  if (!c || c->hab != hab || c->hmq) return NULLHANDLE;
  c->hmq = (static_cast<ULONG>(NextGeneration()) << 16) | 2;
  return c->hmq;
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
  Context* c = Ctx();
  if (!c || !hmq || c->hmq != hmq) return FALSE;
  // Windows belong to the queue's thread: they go with it.
  while (!c->desktop.children.empty()) {
    Window* w = c->windows.Get(c->desktop.children.back());
    if (!w) {
      c->desktop.children.pop_back();
      continue;
    }
    DestroyTree(*c, *w);
  }
  c->posted.clear();
  c->input.clear();
  for (auto& t : c->timers) t = {};
  c->hmq = NULLHANDLE;
  return TRUE;
}
