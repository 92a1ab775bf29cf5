// SPDX-License-Identifier: MIT
// Activation of every kind of window: a pull-down is raised, a cover takes the grabs (and the
// focus only while another client keeps the keyboard), a frame is asked of the window manager
// (and focused itself while none runs).
#include <optional>

#include "host/x11/x11_host.h"
#include "host/x11/x11_props.h"

namespace pm::host::x11 {

void X11Host::Activate(WindowId w) {
  HostWindow* hw = Find(w);
  if (hw == nullptr || !Alive()) return;
  Raise(hw->xid);
  if (hw->kind == WindowKind::Popup) {
    // A pull-down is raised, never focused: the keys stay with its frame.
  } else if (hw->kind == WindowKind::Cover) {
    // Where the keys were before the cover came, to give them back when it goes: asked before
    // the grabs (and the focus they may take), answered with their replies.
    std::optional<xcb_get_input_focus_cookie_t> before;
    if (!hw->focusAsked) {
      hw->focusAsked = true;
      before = xcb_get_input_focus(conn_.xcb());
    }
    aboveCover_.clear();  // raised above them all
    hw->wantGrab = true;
    hw->grabEachTick = false;
    hw->grabUntil = NowMs() + kGrabRetryMs;
    TryGrabs(NowMs());
    if (before) KeepFocusBefore(*before);
  } else {
    SendToRoot(conn_.xcb(), conn_.root(), hw->xid, conn_.atoms().netActiveWindow,
               {1u, XCB_CURRENT_TIME, 0u});
    if (hw->mapped) {
      Focus(hw->xid, XCB_INPUT_FOCUS_PARENT);
    } else if (!WindowManagerRuns()) {
      hw->focusOnMap = true;  // nobody else will give it the focus once it is on the screen
    }
  }
  conn_.Flush();
}

}  // namespace pm::host::x11
