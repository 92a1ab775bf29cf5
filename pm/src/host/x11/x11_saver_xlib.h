// SPDX-License-Identifier: MIT
// While Xlib reads the connection: the screen-saver extension's events reach ServerSaver.
#pragma once

#include <X11/Xlib.h>

#include "host/x11/x11_saver.h"

namespace pm::host::x11 {

// Xlib drops the events of an extension whose library it has not loaded, as it reads them; this
// hands the saver's to `saver` instead, as XCB events, and queues nothing.
void RouteSaverEvents(Display* dpy, ServerSaver& saver);

}  // namespace pm::host::x11
