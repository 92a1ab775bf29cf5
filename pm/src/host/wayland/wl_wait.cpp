// SPDX-License-Identifier: MIT
// The one blocking call: the display's events and the signals become HostEvents here, nowhere
// else. The listeners only queue what they learn; it reaches the core when the dispatch is
// over, so no window procedure runs inside libwayland's dispatch.
//
// Wait: deliver what is queued; else prepare to read, flush, poll the display, the signal pipe
// and the session bus until the deadline, read and dispatch. A display that fails or hangs up
// is lost: the core hears DisplayLost once, which ends the program in order.
#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "host/wayland/wl_host.h"

namespace pm::host::wayland {

int WaylandHost::Deliver(HostEvents& sink) {
  if (!lost_) FollowOutputs();
  int told = 0;
  while (!events_.empty()) {
    auto events = std::move(events_);
    events_.clear();
    for (auto& e : events) e(sink), ++told;
  }
  if (lost_ && !lostTold_) {
    lostTold_ = true;
    sink.QuitRequested(QuitReason::DisplayLost);
    ++told;
  }
  return told;
}

void WaylandHost::Poll(HostEvents& sink) {
  if (!lost_) CommitPainted();
  if (!lost_ && wl_display_dispatch_pending(display_) < 0) lost_ = true;
  Deliver(sink);
  if (!lost_) wl_display_flush(display_);
}

void WaylandHost::FollowOutputs() {
  if (!outputs_.changed) return;
  outputs_.changed = false;
  const Rect d = outputs_.Desktop();
  if (d.Empty()) return;  // between the last output's going and the next one's coming
  const bool resized = d.cx != desktop_.cx || d.cy != desktop_.cy;
  desktop_ = d;
  PlaceCorners();
  for (auto& [id, hw] : windows_)
    if (hw->kind == WindowKind::Cover && hw->shown) FollowCover(*hw);
  if (!resized) return;
  const Size size{d.cx, d.cy};
  Queue([size](HostEvents& s) { s.ScreenChanged(size); });
  // PM's y counts from the bottom: every frame is told its rectangle again.
  for (auto& [id, hw] : windows_) {
    hw->reported = false;
    if (hw->configured) Report(id, *hw);
  }
}

void WaylandHost::Wait(std::optional<uint32_t> deadlineMs, HostEvents& sink) {
  for (;;) {
    RepeatDue(NowMs());
    if (Deliver(sink) > 0) return;
    const uint32_t now = NowMs();
    int timeout = -1;
    if (deadlineMs) {
      const auto left = static_cast<int32_t>(*deadlineMs - now);
      if (left <= 0) return;
      timeout = left;
    }
    if (repeatAt_) {
      const int left = std::max(0, static_cast<int32_t>(*repeatAt_ - now));
      timeout = timeout < 0 ? left : std::min(timeout, left);
    }
    bus_.SetBlanked(CoverShown());
    pollfd fds[3] = {{signals_.readFd(), POLLIN, 0}, {-1, POLLIN, 0}, {-1, 0, 0}};
    bus_.BeforePoll(fds[2], timeout);
    bool reading = false;
    if (!lost_) {
      // The program has done what it could: what it painted goes to the screen.
      CommitPainted();
      while (wl_display_prepare_read(display_) != 0) {
        if (wl_display_dispatch_pending(display_) < 0) {
          lost_ = true;
          break;
        }
      }
      if (!lost_ && !events_.empty()) {
        wl_display_cancel_read(display_);
        continue;
      }
      if (!lost_) {
        reading = true;
        fds[1].fd = wl_display_get_fd(display_);
        // A full socket is written as poll says it may be.
        if (wl_display_flush(display_) < 0 && errno == EAGAIN) fds[1].events |= POLLOUT;
      }
    }
    const int n = poll(fds, 3, timeout);
    if (n < 0) {
      if (reading) wl_display_cancel_read(display_);
      if (errno == EINTR) continue;
      if (!lost_) {
        lost_ = true;
        continue;
      }
      return;
    }
    if (reading) {
      if (fds[1].revents & POLLIN) {
        if (wl_display_read_events(display_) < 0) lost_ = true;
      } else {
        wl_display_cancel_read(display_);
        if (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL)) lost_ = true;
      }
      if (!lost_ && wl_display_dispatch_pending(display_) < 0) lost_ = true;
      if (!lost_) wl_display_flush(display_);
    }
    const bool asked = bus_.Asked();
    bus_.AfterPoll(fds[2]);
    // SetActive is answered now, not at the next look: the wait ends with it.
    if (!asked && bus_.Asked()) Queue([](HostEvents& s) { s.DesktopAsked(); });
    if ((fds[0].revents & POLLIN) && signals_.Drain()) {
      Queue([](HostEvents& s) { s.QuitRequested(QuitReason::Signal); });
    }
    // The deadline came (not a repeat's, which the top of the loop sends).
    if (n == 0 && events_.empty() && !(lost_ && !lostTold_) && deadlineMs &&
        static_cast<int32_t>(*deadlineMs - NowMs()) <= 0)
      return;
  }
}

}  // namespace pm::host::wayland
