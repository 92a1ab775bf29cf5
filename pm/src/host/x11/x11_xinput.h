// SPDX-License-Identifier: MIT
// Raw key and button presses from the input extension (version 2) on the root: the key
// table's latch of presses between two reads.
#pragma once

#include <xcb/xcb.h>

namespace pm::host::x11 {

enum class RawKind : unsigned char { Nothing, Key, Button };

struct RawPress {
  RawKind kind = RawKind::Nothing;
  unsigned detail = 0;  // keycode or button number
};

// Asks whether the server has the extension (answered with the next round trip).
void PrefetchRawPresses(xcb_connection_t* c);
// Asks for raw key and button presses of all master devices on `root`. Returns the extension's
// major opcode, or -1 when the server has no input extension of version 2.
int SelectRawPresses(xcb_connection_t* c, xcb_window_t root);

// The raw press that `ev` carries: kind Nothing unless it is a generic event of the extension
// whose major opcode is `opcode`, of a raw press type.
RawPress RawPressOf(const xcb_generic_event_t& ev, int opcode);

}  // namespace pm::host::x11
