// SPDX-License-Identifier: MIT
#include "host/x11/x11_monitors.h"

#include <xcb/randr.h>

#include <algorithm>
#include <cstdlib>

#include "host/x11/x11_reply_wait.h"

namespace pm::host::x11 {

void MonitorList::Start(xcb_connection_t* c, xcb_window_t root, int stopFd) {
  c_ = c;
  root_ = root;
  stopFd_ = stopFd;
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_randr_id);
  if (ext == nullptr || !ext->present) return;
  const auto cookie = xcb_randr_query_version(c, 1, 5);
  void* raw = nullptr;
  xcb_generic_error_t* error = nullptr;
  const ReplyWait w = AwaitReply(c, cookie.sequence, stopFd, kNoDeadline, &raw, &error, true);
  if (w != ReplyWait::Answered) xcb_discard_reply(c, cookie.sequence);
  auto* version = static_cast<xcb_randr_query_version_reply_t*>(raw);
  const bool monitors =
      version != nullptr &&
      (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 5));
  std::free(version);
  std::free(error);
  if (!monitors) return;
  firstEvent_ = ext->first_event;
  xcb_randr_select_input(c, root,
                         XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                             XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
  stale_ = true;
}

bool MonitorList::IsNotify(int responseType) const {
  if (firstEvent_ == 0) return false;
  // The top bit marks an event made by SendEvent and is no part of its code.
  const int t = responseType & 0x7F;
  // CRTC and output changes share the second code.
  return t == firstEvent_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY || t == firstEvent_ + XCB_RANDR_NOTIFY;
}

void MonitorList::Refresh(int timeoutMs) {
  stale_ = false;
  if (firstEvent_ == 0 || xcb_connection_has_error(c_) != 0) return;
  const auto cookie = xcb_randr_get_monitors(c_, root_, 1);
  void* raw = nullptr;
  xcb_generic_error_t* error = nullptr;
  const ReplyWait w = AwaitReply(c_, cookie.sequence, stopFd_, timeoutMs, &raw, &error, true);
  std::free(error);
  if (w != ReplyWait::Answered) {
    xcb_discard_reply(c_, cookie.sequence);  // the list stays as it was
    return;
  }
  auto* reply = static_cast<xcb_randr_get_monitors_reply_t*>(raw);
  if (reply == nullptr) return;
  x_.clear();
  for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem > 0;
       xcb_randr_monitor_info_next(&it)) {
    const xcb_randr_monitor_info_t* m = it.data;
    if (m->width == 0 || m->height == 0) continue;
    x_.push_back({m->x, m->y, m->width, m->height});
  }
  std::free(reply);
  changed_ = true;
}

std::span<const Rect> MonitorList::InPm(Size screen, int timeoutMs) {
  if (stale_) Refresh(timeoutMs);
  if (!changed_ && screen == pmFor_) return pm_;
  changed_ = false;
  pmFor_ = screen;
  pm_.clear();
  for (const Rect& m : x_) {
    // Cut to the screen, then PM's y, which counts up from the screen's bottom edge.
    const int32_t left = std::max(m.x, 0), top = std::max(m.y, 0);
    const int32_t right = std::min(m.x + m.cx, screen.cx);
    const int32_t bottom = std::min(m.y + m.cy, screen.cy);
    if (right <= left || bottom <= top) continue;
    pm_.push_back({left, screen.cy - bottom, right - left, bottom - top});
  }
  if (pm_.empty()) pm_.push_back({0, 0, screen.cx, screen.cy});
  return pm_;
}

}  // namespace pm::host::x11
