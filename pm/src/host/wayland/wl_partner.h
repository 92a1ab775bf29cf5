// SPDX-License-Identifier: MIT
// What may join the Wayland host's one wait besides the display and the signal pipe: a service
// with a descriptor of its own (the session bus's screen-saver service). Its descriptor is
// polled with the display's, its deadline bounds the poll, it hears whether a cover is shown,
// and its news join the tick's (TakeDesktopNews).
#pragma once

#include <cstdint>

#include "host/host.h"

namespace pm::host::wayland {

class WaitPartner {
 public:
  virtual ~WaitPartner() = default;
  virtual int fd() const = 0;             // -1: nothing to poll now
  virtual short events() const = 0;       // poll's events
  virtual int TimeoutMs() const = 0;      // -1: no deadline of its own
  virtual void Ready(short revents) = 0;  // after each poll, with what poll found
  virtual void SetBlanked(bool blanked) = 0;
  virtual DesktopNews TakeNews() = 0;
};

}  // namespace pm::host::wayland
