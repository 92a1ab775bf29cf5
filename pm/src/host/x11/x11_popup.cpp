// SPDX-License-Identifier: MIT
// Pull-downs: override-redirect windows the window manager never sees, placed where the core
// asks but kept on the screen. While one is shown it holds the pointer grab with owner events,
// so presses on the program's own windows reach them as usual, while a press anywhere else
// comes to the pull-down (outside its bounds) instead of to another program.
#include <algorithm>

#include "host/x11/x11_host.h"
#include "host/x11/x11_reply.h"
#include "host/x11/x11_wire_fit.h"

namespace pm::host::x11 {
void X11Host::CreatePopup(HostWindow& hw) {
  xcb_connection_t* c = conn_.xcb();
  const int64_t top = int64_t{screen_.cy} - (int64_t{hw.outer.y} + std::max(1, hw.outer.cy));
  const WireRect r = ToWire(hw.outer.x, top, hw.outer.cx, hw.outer.cy);
  hw.content = {r.cx, r.cy};
  const uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 1, 1,
                             XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                 XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                                 XCB_EVENT_MASK_STRUCTURE_NOTIFY};
  const xcb_window_t xid = xcb_generate_id(c);
  if (Check(c,
            xcb_create_window_checked(c, XCB_COPY_FROM_PARENT, xid, conn_.root(), r.x, r.y, r.cx,
                                      r.cy, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                                      XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT |
                                          XCB_CW_SAVE_UNDER | XCB_CW_EVENT_MASK,
                                      values))) {
    return;
  }
  if (Alive()) hw.xid = xid;
}

void X11Host::PlacePopup(HostWindow& hw, const Rect& outer) {
  Rect r = outer;
  r.cx = std::clamp(r.cx, 1, int32_t{UINT16_MAX});
  r.cy = std::clamp(r.cy, 1, int32_t{UINT16_MAX});
  r.x = std::max(0, std::min(r.x, screen_.cx - r.cx));
  r.y = std::max(0, std::min(r.y, screen_.cy - r.cy));
  hw.outer = r;
  const WireRect w = ToWire(r.x, int64_t{screen_.cy} - (int64_t{r.y} + r.cy), r.cx, r.cy);
  hw.content = {w.cx, w.cy};
  const uint32_t values[] = {static_cast<uint32_t>(w.x), static_cast<uint32_t>(w.y), w.cx, w.cy};
  xcb_configure_window(conn_.xcb(), hw.xid,
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                           XCB_CONFIG_WINDOW_HEIGHT,
                       values);
  conn_.Flush();
}

void X11Host::ShowPopup(HostWindow& hw, bool visible) {
  xcb_connection_t* c = conn_.xcb();
  if (visible) {
    Raise(hw.xid);
    xcb_map_window(c, hw.xid);
    hw.mapped = true;  // override-redirect: the map is not redirected to anybody
    hw.wantGrab = true;
    hw.grabUntil = NowMs() + kGrabRetryMs;
    TryGrabs(NowMs());
  } else {
    hw.wantGrab = false;
    // Only a grab still ours: the blank window may have taken it over meanwhile.
    if (hw.pointerGrabbed) xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    hw.pointerGrabbed = false;
    xcb_unmap_window(c, hw.xid);
  }
  conn_.Flush();
}

}  // namespace pm::host::x11
