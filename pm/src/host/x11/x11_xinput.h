// SPDX-License-Identifier: MIT
// Raw key and button presses from the input extension (version 2), without its client library:
// the host needs two requests and one event of it, and a library of its own would cost every
// process more resident pages than this file.
#pragma once

#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace pm::host::x11 {

enum class RawKind : unsigned char { Nothing, Key, Button };

struct RawPress {
  RawKind kind = RawKind::Nothing;
  unsigned detail = 0;  // keycode or button number
};

// Asks for raw key and button presses of all master devices on `root`, and teaches Xlib to
// queue them as events that RawPressOf reads. Returns the extension's opcode, or -1 when the
// server has no input extension of version 2.
int SelectRawPresses(Display* dpy, xcb_connection_t* xcb, Window root);

// The raw press that `ev` carries (kind Nothing when it is no raw press of this extension).
RawPress RawPressOf(const XEvent& ev, int opcode);

}  // namespace pm::host::x11
