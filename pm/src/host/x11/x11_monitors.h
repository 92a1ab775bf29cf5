// SPDX-License-Identifier: MIT
// The monitors of the screen, from the RandR extension (1.5: GetMonitors), kept current from
// its notifications and the root's ConfigureNotify. A change comes as a burst of notices (the
// screen, each CRTC and output, the root): each one only marks the list stale, and it is read
// again once, at the next read of the monitors, so asking for them costs no round trip unless
// something changed.
// Without RandR 1.5, or while it tells of no monitor (Xvfb's screen grown or shrunk past its
// one output), the whole screen is the one monitor. Spoken through XCB.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <span>
#include <vector>

#include "host/host.h"

namespace pm::host::x11 {

class MonitorList {
 public:
  // Asks for the extension and its version, then for its screen, output and CRTC notifications
  // on `root`; the monitors are read at the first InPm. `stopFd` (the signal pipe) ends a wait
  // for a reply.
  void Start(xcb_connection_t* c, xcb_window_t root, int stopFd);
  // Whether an event of this response type is one of RandR's notifications.
  bool IsNotify(int responseType) const;
  // A notification, or the root's configure: the monitors are read again at the next InPm.
  void MarkStale() { stale_ = firstEvent_ != 0; }
  // PM coordinates on a screen of `screen`, each cut to the screen; read again first (one round
  // trip, its answer awaited at most `timeoutMs`, kNoDeadline: until it comes or a signal
  // does) when they are stale.
  std::span<const Rect> InPm(Size screen, int timeoutMs);

 private:
  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = 0;
  int stopFd_ = -1;
  uint8_t firstEvent_ = 0;
  std::vector<Rect> x_;  // as RandR gives them: x, y of the upper-left corner
  std::vector<Rect> pm_;
  Size pmFor_{-1, -1};
  bool changed_ = true;
  bool stale_ = false;  // a notice came since the last read
  void Refresh(int timeoutMs);
};

}  // namespace pm::host::x11
