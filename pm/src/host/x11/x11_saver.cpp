// SPDX-License-Identifier: MIT
// The server's idle time and its forced screen saver (see x11_saver.h).
//
// Activity since the answer before: the moment of the last input moved on. The server counts
// its idle time from that moment, so without input the new idle time is the old one plus the
// time between the answers; anything clearly less means input came in between. The slack
// covers the answers' own delays, which the client's clock sees and the server's does not.
#include "host/x11/x11_saver.h"

namespace pm::host::x11 {
namespace {

constexpr uint32_t kSlackMs = 250;

}  // namespace

bool InputBetween(uint32_t idleBefore, uint32_t atBefore, uint32_t idleNow, uint32_t atNow) {
  const uint64_t expected = uint64_t{idleBefore} + (atNow - atBefore);
  return uint64_t{idleNow} + kSlackMs < expected;
}

bool ServerSaver::Start(xcb_connection_t* c, xcb_window_t root) {
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_screensaver_id);
  if (ext == nullptr || !ext->present) return false;
  c_ = c;
  root_ = root;
  firstEvent_ = ext->first_event;
  xcb_screensaver_select_input(c, root, XCB_SCREENSAVER_EVENT_NOTIFY_MASK);
  return true;
}

void ServerSaver::Ask() {
  if (c_ == nullptr || asked_) return;
  cookie_ = xcb_screensaver_query_info(c_, root_);
  asked_ = true;
}

std::optional<unsigned int> ServerSaver::Asked() const {
  if (!asked_) return std::nullopt;
  return cookie_.sequence;
}

void ServerSaver::Answer(const Reply<xcb_screensaver_query_info_reply_t>& reply, uint32_t nowMs) {
  asked_ = false;
  if (!reply) return;
  const uint32_t idle = reply->ms_since_user_input;
  if (known_ && InputBetween(idleMs_, answeredAt_, idle, nowMs)) activity_ = true;
  known_ = true;
  idleMs_ = idle;
  answeredAt_ = nowMs;
}

bool ServerSaver::TakeEvent(const xcb_generic_event_t& ev, bool blanked) {
  if (firstEvent_ == 0 || (ev.response_type & 0x7F) != firstEvent_ + XCB_SCREENSAVER_NOTIFY)
    return false;
  const auto& n = reinterpret_cast<const xcb_screensaver_notify_event_t&>(ev);
  // The server's own timeout changes nothing; only the desktop's command to blank counts, and
  // only while the screen is not blank already: kept, it would blank again after a key.
  if (n.forced && n.state == XCB_SCREENSAVER_STATE_ON && !blanked) forced_ = true;
  return true;
}

bool ServerSaver::TakeActivity() {
  const bool was = activity_;
  activity_ = false;
  return was;
}

bool ServerSaver::TakeForced() {
  const bool was = forced_;
  forced_ = false;
  return was;
}

uint32_t ServerSaver::IdleMs(uint32_t nowMs) const {
  return known_ ? idleMs_ + (nowMs - answeredAt_) : 0;
}

void ServerSaver::Suspend(bool on) {
  if (c_ == nullptr || on == suspended_) return;
  suspended_ = on;
  xcb_screensaver_suspend(c_, on ? 1 : 0);
}

void ServerSaver::Reset() {
  if (c_ != nullptr) xcb_force_screen_saver(c_, XCB_SCREEN_SAVER_RESET);
}

}  // namespace pm::host::x11
