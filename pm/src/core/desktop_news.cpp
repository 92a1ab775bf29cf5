// SPDX-License-Identifier: MIT
// NoctraQueryDesktop: the host's news of the desktop, as the layer's bits.
#include "core/internal.h"
#include "pm/noctra_desktop.h"

using namespace pm::core;

ULONG NoctraQueryDesktop(HAB hab) {
  Context* c = Ctx();
  if (!c || c->hab != hab) return 0;
  const pm::host::DesktopNews n = c->host.TakeDesktopNews();
  ULONG fl = 0;
  if (n.activity) fl |= NQD_ACTIVITY;
  if (n.inhibited) fl |= NQD_INHIBITED;
  if (n.blank) fl |= NQD_BLANK;
  if (n.unblank) fl |= NQD_UNBLANK;
  return fl;
}
