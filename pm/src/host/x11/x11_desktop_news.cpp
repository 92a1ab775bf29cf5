// SPDX-License-Identifier: MIT
// What the desktop saw and asked since the tick before: the server's idle time and its forced
// screen saver (x11_saver.cpp), and the session bus (host/bus).
#include "host/x11/x11_host.h"

namespace pm::host::x11 {

DesktopNews X11Host::TakeDesktopNews() { return {}; }

}  // namespace pm::host::x11
