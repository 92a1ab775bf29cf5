// SPDX-License-Identifier: MIT
// Whether a window manager runs, kept rather than asked: its check window (EWMH) is the child
// of the root that the root's _NET_SUPPORTING_WM_CHECK names, and it names itself in the same
// property. It is looked for at start and when a manager selection gets a new owner (ICCCM's
// MANAGER on the root: a window manager arrives or another replaces it); one that names its
// window only after that is awaited on the root's properties, watched only meanwhile. It is
// gone with its DestroyNotify, told on the window itself, which is watched from when it is
// found: that is also how a window manager that is killed goes. A show or an activation asks
// the server nothing. Whether it maximises windows is read with it, from what it supports.
#include "host/x11/x11_host.h"
#include "host/x11/x11_props.h"

namespace pm::host::x11 {

bool X11Host::WindowManagerRuns() const { return wmCheck_ != 0; }

void X11Host::FindWindowManager() {
  wmCheck_ = 0;
  if (!Alive()) return;
  xcb_connection_t* c = conn_.xcb();
  const Atoms& a = conn_.atoms();
  const xcb_atom_t check = a.netSupportingWmCheck;
  const PropertyAsked askNamed = AskProperty(c, conn_.root(), check, XCB_ATOM_WINDOW);
  const PropertyAsked askSupported =
      AskProperty(c, conn_.root(), a.netSupported, XCB_ATOM_ATOM, 1024);
  const Property named = TakeProperty(c, askNamed);
  const Property supported = TakeProperty(c, askSupported);
  if (named.value().Count32() == 0) return;
  const xcb_window_t w = named.value().Item32(0);
  // One that died leaves the root's property behind, naming a window that is gone (no
  // answer). One that is starting may name its window before it writes the window's own.
  const Property own = GetProperty(c, w, check, XCB_ATOM_WINDOW);
  if (!own.answered()) return;
  if (own.value().Count32() != 0 && own.value().Item32(0) != w) return;
  wmCheck_ = w;
  bool maximises = false;
  for (size_t i = 0; i < supported.value().Count32(); ++i) {
    const xcb_atom_t s = supported.value().Item32(i);
    maximises = maximises || s == a.netWmStateMaxVert || s == a.netWmStateMaxHorz;
  }
  wmMaximises_ = maximises;
  HintFixedSizes();
  // Its end is told on the window itself, whether or not the root's substructure is watched.
  const uint32_t events[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY};
  xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, events);
}

}  // namespace pm::host::x11
