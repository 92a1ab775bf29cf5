// SPDX-License-Identifier: MIT
// The connection, the name, the objects and the loop of the session bus service
// (session_bus.h); the methods are in session_bus_methods.cpp.
#include "bus/session_bus.h"

#include <poll.h>
#include <systemd/sd-bus.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "bus/session_bus_table.h"

namespace pm::bus {

namespace {

uint64_t MonotonicUs() {
  timespec ts = {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

}  // namespace

SessionBus::SessionBus(Desktop& desktop) : desktop_(desktop) {}
// The display is going too (the host's own end): it is not told.
SessionBus::~SessionBus() { Close(false); }

bool SessionBus::Open() {
  Close();
  if (sd_bus_open_user(&bus_) < 0) {
    bus_ = nullptr;  // no session bus: nothing to say
    return false;
  }
  // The match first: the bus hands out messages in order, so no holder can leave unseen after
  // its Inhibit reached us.
  if (sd_bus_match_signal_async(bus_, &match_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                "org.freedesktop.DBus", "NameOwnerChanged", OnNameOwnerChanged,
                                nullptr, this) < 0 ||
      sd_bus_add_object_vtable(bus_, &objects_[0], kPathLong, kInterface, kVtable, this) < 0 ||
      sd_bus_add_object_vtable(bus_, &objects_[1], kPathShort, kInterface, kVtable, this) < 0) {
    Close();
    return false;
  }
  // Not queued and not replacing: a service that runs already keeps the name.
  const int r = sd_bus_request_name(bus_, kInterface, 0);
  if (r < 0) {
    if (r == -EEXIST)
      std::fprintf(stderr, "noctra: %s is already offered on the session bus; not offering it\n",
                   kInterface);
    Close();
    return false;
  }
  return true;
}

void SessionBus::Close(bool tell) {
  if (bus_ == nullptr) return;
  match_ = sd_bus_slot_unref(match_);
  for (auto& s : objects_) s = sd_bus_slot_unref(s);
  bus_ = sd_bus_flush_close_unref(bus_);
  inhibitions_ = {};
  news_ = {};
  if (tell) TellInhibited();
  toldInhibited_ = false;
}

void SessionBus::TellInhibited() {
  if (inhibitions_.Held() == toldInhibited_) return;
  toldInhibited_ = !toldInhibited_;
  desktop_.Inhibited(toldInhibited_);
}

uint64_t SessionBus::DeadlineUs() const {
  uint64_t us = UINT64_MAX;
  if (bus_ == nullptr || sd_bus_get_timeout(bus_, &us) < 0) return UINT64_MAX;
  return us;
}

void SessionBus::BeforePoll(pollfd& slot, int& timeoutMs) const {
  slot = {-1, 0, 0};
  if (bus_ == nullptr) return;
  const int e = sd_bus_get_events(bus_);
  slot = {sd_bus_get_fd(bus_), e < 0 ? short{POLLIN} : static_cast<short>(e), 0};
  const uint64_t deadline = DeadlineUs();
  if (deadline == UINT64_MAX) return;
  const uint64_t now = MonotonicUs();
  const uint64_t leftMs = deadline > now ? (deadline - now + 999) / 1000 : 0;
  const int left = leftMs > 60000 ? 60000 : static_cast<int>(leftMs);
  timeoutMs = timeoutMs < 0 ? left : std::min(timeoutMs, left);
}

void SessionBus::AfterPoll(const pollfd& slot) {
  if (bus_ == nullptr || slot.fd < 0) return;
  if (slot.revents != 0 || DeadlineUs() <= MonotonicUs()) Process();
}

void SessionBus::Process() {
  if (bus_ == nullptr) return;
  int r;
  while ((r = sd_bus_process(bus_, nullptr)) > 0) {
  }
  if (r < 0) {
    Close();  // the bus went away: Noctra goes on without it
    return;
  }
  TellInhibited();
}

void SessionBus::SetBlanked(bool blanked) {
  if (blanked == blanked_) return;
  blanked_ = blanked;
  blankedAt_ = desktop_.NowMs();
  if (bus_ == nullptr) return;
  for (const char* path : {kPathLong, kPathShort})
    sd_bus_emit_signal(bus_, path, kInterface, "ActiveChanged", "b", static_cast<int>(blanked));
}

host::DesktopNews SessionBus::TakeNews() {
  host::DesktopNews n = news_;
  news_ = {};
  n.inhibited = inhibitions_.Held();
  return n;
}

}  // namespace pm::bus
