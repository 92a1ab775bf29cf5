// SPDX-License-Identifier: MIT
#include "host/x11/x11_xlib_events.h"

// Xlibint.h: how an extension teaches Xlib to turn its wire events into XEvents.
#include <X11/Xlibint.h>

namespace pm::host::x11 {
namespace {

Bool KeepBare(Display* dpy, XEvent* re, xEvent* wire) {
  re->xany.type = wire->u.u.type & 0x7F;
  re->xany.serial = _XSetLastRequestRead(dpy, reinterpret_cast<xGenericReply*>(wire));
  re->xany.send_event = (wire->u.u.type & 0x80) != 0;
  re->xany.display = dpy;
  re->xany.window = 0;
  return True;
}

}  // namespace

void KeepBareEvents(Display* dpy, int first, int count) {
  for (int n = first; n < first + count; ++n) XESetWireToEvent(dpy, n, KeepBare);
}

}  // namespace pm::host::x11
