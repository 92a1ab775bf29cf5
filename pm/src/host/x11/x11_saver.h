// SPDX-License-Identifier: MIT
// The X server's own view of the user, through its screen-saver extension: the idle time, which
// every input device resets and so does a player's XResetScreenSaver (`xset s reset`), and the
// desktop's own command to blank (`xset s activate`: the saver forced on). XCB only.
#pragma once

#include <xcb/xcb.h>
#include <xcb/screensaver.h>

#include <cstdint>
#include <optional>

#include "host/x11/x11_reply.h"

namespace pm::host::x11 {

// Whether the server saw input between two answers: `idleBefore` answered at `atBefore`,
// `idleNow` at `atNow` (the client's milliseconds, wrapping).
bool InputBetween(uint32_t idleBefore, uint32_t atBefore, uint32_t idleNow, uint32_t atNow);

class ServerSaver {
 public:
  // Asks for the saver's notifications on `root`; false when the server has no such extension
  // (then nothing here reports anything).
  bool Start(xcb_connection_t* c, xcb_window_t root);
  // The idle time is asked for with the tick's sample, in the same round trip: Ask goes out with
  // the sample's requests, the sample waits for the reply to the request Asked names beside
  // theirs, and Answer takes it (`nowMs` when it came). An empty reply, when none came, teaches
  // nothing.
  void Ask();
  std::optional<unsigned int> Asked() const;
  void Answer(const Reply<xcb_screensaver_query_info_reply_t>& reply, uint32_t nowMs);
  // One of the extension's events, wherever it was read; true when it was one.
  // `blanked`: a cover is shown, so a command to blank is already done and kept for nothing.
  bool TakeEvent(const xcb_generic_event_t& ev, bool blanked);
  // The server saw input (or a reset) since the answer before; told once.
  bool TakeActivity();
  // The saver was forced on since the last call; told once.
  bool TakeForced();
  // Forced on and not taken yet.
  bool Forced() const { return forced_; }
  // How long the server has seen no input, at `nowMs`: from the last answer, without a request.
  uint32_t IdleMs(uint32_t nowMs) const;
  // Holds the server's own saver off (and its power saving, which the extension's Suspend
  // stops too) while `on`, or lets it run again; the server lifts it itself if we go.
  void Suspend(bool on);
  // The server's idle time starts again, as input would start it (and a saver on goes off).
  void Reset();

 private:
  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = 0;
  uint8_t firstEvent_ = 0;
  bool asked_ = false;
  xcb_screensaver_query_info_cookie_t cookie_{};
  bool known_ = false;  // an answer came
  uint32_t idleMs_ = 0;
  uint32_t answeredAt_ = 0;
  bool activity_ = false;
  bool forced_ = false;
  bool suspended_ = false;
};

}  // namespace pm::host::x11
