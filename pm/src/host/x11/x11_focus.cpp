// SPDX-License-Identifier: MIT
// The input focus, set on one of our windows.
#include "host/x11/x11_host.h"

namespace pm::host::x11 {

void X11Host::Focus(xcb_window_t xid, uint8_t revertTo) {
  xcb_set_input_focus(conn_.xcb(), revertTo, xid, XCB_CURRENT_TIME);
}

}  // namespace pm::host::x11
