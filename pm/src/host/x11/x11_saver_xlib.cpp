// SPDX-License-Identifier: MIT
// The screen-saver extension's events out of Xlib's read, to ServerSaver (x11_saver_xlib.h).
#include "host/x11/x11_saver_xlib.h"

// Xlibint.h: how an extension teaches Xlib to turn its wire events into XEvents.
#include <X11/Xlibint.h>
#undef min
#undef max

#include <cstring>

namespace pm::host::x11 {
namespace {

ServerSaver* g_saver = nullptr;  // the one host's; Xlib's hook takes no user data

Bool WireToEvent(Display*, XEvent*, xEvent* wire) {
  // The 32 bytes of the wire; XCB's form adds the full sequence number after them.
  xcb_generic_event_t ev{};
  static_assert(sizeof ev >= sizeof *wire);
  std::memcpy(&ev, wire, sizeof *wire);
  if (g_saver != nullptr) g_saver->TakeEvent(ev);
  return False;  // nothing for Xlib's queue
}

}  // namespace

void RouteSaverEvents(Display* dpy, ServerSaver& saver) {
  g_saver = &saver;
  XESetWireToEvent(dpy, saver.firstEvent() + XCB_SCREENSAVER_NOTIFY, WireToEvent);
}

}  // namespace pm::host::x11
