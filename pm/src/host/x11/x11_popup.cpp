// SPDX-License-Identifier: MIT
// Pull-downs: override-redirect windows the window manager never sees, placed where the core
// asks but kept on the screen. While one is shown it holds the pointer grab with owner events,
// so presses on the program's own windows reach them as usual, while a press anywhere else
// comes to the pull-down (outside its bounds) instead of to another program.
#include <algorithm>

#include "host/x11/x11_host.h"

namespace pm::host::x11 {
namespace {

constexpr uint32_t kGrabRetryMs = 1000;

}  // namespace

void X11Host::CreatePopup(HostWindow& hw) {
  Display* dpy = conn_.dpy();
  hw.content = {std::max(1, hw.outer.cx), std::max(1, hw.outer.cy)};
  XSetWindowAttributes attrs = {};
  attrs.override_redirect = True;
  attrs.save_under = True;
  attrs.background_pixmap = None;
  attrs.event_mask =
      ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | StructureNotifyMask;
  const int top = screen_.cy - (hw.outer.y + hw.content.cy);
  conn_.BeginCheck();
  hw.xid = XCreateWindow(dpy, conn_.root(), hw.outer.x, top, hw.content.cx, hw.content.cy, 0,
                         CopyFromParent, InputOutput, CopyFromParent,
                         CWOverrideRedirect | CWSaveUnder | CWBackPixmap | CWEventMask, &attrs);
  if (!conn_.EndCheck()) hw.xid = 0;
}

void X11Host::PlacePopup(HostWindow& hw, const Rect& outer) {
  Rect r = outer;
  r.cx = std::max(1, r.cx);
  r.cy = std::max(1, r.cy);
  r.x = std::max(0, std::min(r.x, screen_.cx - r.cx));
  r.y = std::max(0, std::min(r.y, screen_.cy - r.cy));
  hw.outer = r;
  hw.content = {r.cx, r.cy};
  XMoveResizeWindow(conn_.dpy(), hw.xid, r.x, screen_.cy - (r.y + r.cy), r.cx, r.cy);
  conn_.Flush();
}

void X11Host::ShowPopup(HostWindow& hw, bool visible) {
  Display* dpy = conn_.dpy();
  if (visible) {
    XMapRaised(dpy, hw.xid);
    hw.mapped = true;  // override-redirect: the map is not redirected to anybody
    hw.wantGrab = true;
    hw.grabUntil = NowMs() + kGrabRetryMs;
    TryGrabs(NowMs());
  } else {
    hw.wantGrab = false;
    // Only a grab still ours: the blank window may have taken it over meanwhile.
    if (hw.pointerGrabbed) XUngrabPointer(dpy, CurrentTime);
    hw.pointerGrabbed = false;
    XUnmapWindow(dpy, hw.xid);
  }
  conn_.Flush();
}

}  // namespace pm::host::x11
