// SPDX-License-Identifier: MIT
// The window manager's coming and going, as the server tells it: the owner of WM_S<screen>
// watched through the fixes extension (its selection events), so a window manager that ends,
// crashes or is replaced is seen even when it moved the focus away before it went. XCB only.
#pragma once

#include <xcb/xcb.h>

namespace pm::host::x11 {

class WmWatch {
 public:
  // Asks for the selection's events on `root`; false when the server has no such extension
  // (then no event is one of its own).
  bool Start(xcb_connection_t* c, xcb_window_t root, xcb_atom_t wmSelection);
  // One of its events; `gone` says whether the window manager left (else one took the
  // selection).
  bool IsNotify(const xcb_generic_event_t& ev, bool& gone) const;

 private:
  uint8_t firstEvent_ = 0;
  xcb_atom_t selection_ = 0;
};

}  // namespace pm::host::x11
