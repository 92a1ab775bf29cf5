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
  Focus(hw->xid, XCB_INPUT_FOCUS_PARENT);
  conn_.Flush();
}

}  // namespace pm::host::x11
