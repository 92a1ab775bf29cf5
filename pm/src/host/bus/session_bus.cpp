// SPDX-License-Identifier: MIT
// The connection, the name, the objects and the loop of the session bus service
// (session_bus.h); the methods are in session_bus_methods.cpp.
#include "host/bus/session_bus.h"

#include <poll.h>
#include <systemd/sd-bus.h>

#include <cstdio>
#include <ctime>

#include "host/bus/session_bus_table.h"

namespace pm::host::bus {

SessionBus::SessionBus() = default;
SessionBus::~SessionBus() { Close(); }

bool SessionBus::Open(std::function<uint32_t()> idleMs) {
  Close();
  idleMs_ = std::move(idleMs);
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

void SessionBus::Close() {
  if (bus_ == nullptr) return;
  match_ = sd_bus_slot_unref(match_);
  for (auto& s : objects_) s = sd_bus_slot_unref(s);
  bus_ = sd_bus_flush_close_unref(bus_);
  inhibitions_ = {};
  news_ = {};
}

int SessionBus::fd() const { return bus_ ? sd_bus_get_fd(bus_) : -1; }

short SessionBus::events() const {
  const int e = bus_ ? sd_bus_get_events(bus_) : 0;
  return e < 0 ? POLLIN : static_cast<short>(e);
}

uint64_t SessionBus::deadlineUs() const {
  uint64_t us = UINT64_MAX;
  if (bus_ == nullptr || sd_bus_get_timeout(bus_, &us) < 0) return UINT64_MAX;
  return us;
}

void SessionBus::Process() {
  if (bus_ == nullptr) return;
  int r;
  while ((r = sd_bus_process(bus_, nullptr)) > 0) {
  }
  if (r < 0) Close();  // the bus went away: Noctra goes on without it
}

uint32_t SessionBus::NowMs() {
  timespec ts = {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                               static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

void SessionBus::SetBlanked(bool blanked) {
  if (blanked == blanked_) return;
  blanked_ = blanked;
  blankedAt_ = NowMs();
  if (bus_ == nullptr) return;
  for (const char* path : {kPathLong, kPathShort})
    sd_bus_emit_signal(bus_, path, kInterface, "ActiveChanged", "b", static_cast<int>(blanked));
}

DesktopNews SessionBus::TakeNews() {
  DesktopNews n = news_;
  news_ = {};
  n.inhibited = inhibitions_.Held();
  return n;
}

}  // namespace pm::host::bus
