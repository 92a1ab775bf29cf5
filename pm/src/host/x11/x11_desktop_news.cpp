// SPDX-License-Identifier: MIT
// What the desktop saw and asked since the tick before: the server's idle time and its forced
// screen saver (x11_saver.cpp), and the session bus (host/bus), whose descriptor joins the wait's
// one poll. Bus messages deliver nothing to the core: the tick takes their news.
#include <poll.h>

#include <ctime>

#include "host/x11/x11_host.h"

namespace pm::host::x11 {
namespace {

uint64_t MonotonicUs() {
  timespec ts = {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

}  // namespace

DesktopNews X11Host::TakeDesktopNews() {
  DesktopNews n = bus_.TakeNews();
  n.activity = saver_.TakeActivity() || n.activity;
  if (saver_.TakeForced()) n.blank = true, n.unblank = false;
  n.pointerAway = pointerAway_;
  return n;
}

void X11Host::BusBeforePoll(int& timeout) {
  if (!bus_.Connected()) return;
  bus_.SetBlanked(CoverShown());
  const uint64_t deadline = bus_.deadlineUs();
  if (deadline == UINT64_MAX) return;
  const uint64_t now = MonotonicUs();
  const uint64_t leftMs = deadline > now ? (deadline - now + 999) / 1000 : 0;
  const int left = leftMs > 60000 ? 60000 : static_cast<int>(leftMs);
  timeout = timeout < 0 ? left : std::min(timeout, left);
}

void X11Host::BusAfterPoll(short revents, HostEvents& sink) {
  if (!bus_.Connected()) return;
  if (revents == 0 && bus_.deadlineUs() > MonotonicUs()) return;
  const bool asked = bus_.Asked();
  bus_.Process();
  // SetActive is answered now, not at the next look.
  if (!asked && bus_.Asked()) sink.DesktopAsked();
}

}  // namespace pm::host::x11
