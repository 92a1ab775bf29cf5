// SPDX-License-Identifier: MIT
// Test access to the X window behind a host window, without X11 headers.
#pragma once

#include "host/host.h"

namespace pm::host::x11 {

// The X id of `w` when `host` is the X11 host, 0 otherwise.
unsigned long NativeWindowOf(Host& host, WindowId w);
// The host's own connection (an xcb_connection_t*) when `host` is the X11 host, nullptr
// otherwise: tests make requests on it that the server refuses.
void* NativeConnectionOf(Host& host);

}  // namespace pm::host::x11
