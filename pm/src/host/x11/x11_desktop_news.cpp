// SPDX-License-Identifier: MIT
// What the desktop saw and asked since the tick before: the server's idle time and its forced
// screen saver (x11_saver.cpp), and the session bus (pm/src/bus), whose descriptor joins the
// wait's one poll (x11_wait.cpp). Bus messages deliver nothing to the core: the tick takes their
// news. What the bus asks of this display is here too.
#include "host/x11/x11_host.h"

namespace pm::host::x11 {

DesktopNews X11Host::TakeDesktopNews() {
  DesktopNews n = bus_.TakeNews();
  n.activity = saver_.TakeActivity() || n.activity;
  if (saver_.TakeForced()) n.blank = true, n.unblank = false;
  n.pointerAway = pointerAway_;
  return n;
}

uint32_t X11Host::IdleMs() { return saver_.IdleMs(NowMs()); }

// A film that asks the bus not to blank no longer suspends the server's saver itself.
void X11Host::Inhibited(bool held) { saver_.Suspend(held); }

void X11Host::UserActive() { saver_.Reset(); }

}  // namespace pm::host::x11
