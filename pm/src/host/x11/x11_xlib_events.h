// SPDX-License-Identifier: MIT
// Xlib drops the events of an extension it has no converter for. This keeps events of the
// numbers `first` to `first + count - 1` as bare events: their type and nothing else, for
// notifications whose arrival is all that counts (RandR's). Only while Xlib reads the events.
#pragma once

#include <X11/Xlib.h>

namespace pm::host::x11 {

void KeepBareEvents(Display* dpy, int first, int count);

}  // namespace pm::host::x11
