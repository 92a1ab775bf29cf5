// SPDX-License-Identifier: MIT
// The focus after a blanking. The cover takes the keyboard focus; when it goes, X hands the
// focus to its parent, the root, and without a window manager nobody gives it back: the keys
// would go to whatever window the pointer is over, and F10 would do nothing until that is ours.
// So the frame that had the focus before the cover came takes it back. A window manager does
// that itself, and is left to it.
#include "host/x11/x11_host.h"

namespace pm::host::x11 {

void X11Host::ReturnFocus() {
  HostWindow* hw = Find(focusReturn_);
  focusReturn_ = 0;
  if (hw == nullptr || hw->kind != WindowKind::Frame || !hw->mapped || !Alive()) return;
  if (WindowManagerRuns()) return;
  xcb_connection_t* c = conn_.xcb();
  xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(hw->xid),
                      XCB_CURRENT_TIME);
  xcb_flush(c);
  xcbQueued_ = true;  // the write may have read events into XCB's queue
}

}  // namespace pm::host::x11
