// SPDX-License-Identifier: MIT
// The monitors of the screen, from the RandR extension (1.5: GetMonitors), kept current from
// its notifications and the root's ConfigureNotify, so asking for them costs no round trip.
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
  // on `root`, and reads the monitors. `stopFd` (the signal pipe) ends a wait for a reply.
  void Start(xcb_connection_t* c, xcb_window_t root, int stopFd);
  // The first event number of RandR, 0 when the server has no RandR 1.5.
  uint8_t firstEvent() const { return firstEvent_; }
  // Whether an event of this response type is one of RandR's notifications.
  bool IsNotify(int responseType) const;
  // Reads the monitors again (one round trip): after a notification, or the root's configure.
  // The answer is awaited at most `timeoutMs` (kNoDeadline: until it comes or a signal does).
  void Refresh(int timeoutMs);
  // PM coordinates on a screen of `screen`, each cut to the screen.
  std::span<const Rect> InPm(Size screen);

 private:
  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = 0;
  int stopFd_ = -1;
  uint8_t firstEvent_ = 0;
  std::vector<Rect> x_;  // as RandR gives them: x, y of the upper-left corner
  std::vector<Rect> pm_;
  Size pmFor_{-1, -1};
  bool changed_ = true;
};

}  // namespace pm::host::x11
