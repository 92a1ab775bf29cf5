// SPDX-License-Identifier: MIT
// The connection and the loop of the session bus service (session_bus.h): opened without
// waiting, polled with the host's wait, closed without waiting on a bus that does not read. The
// name is in session_bus_name.cpp, the holders in session_bus_holders.cpp, the methods in
// session_bus_methods.cpp.
#include "bus/session_bus.h"

#include <malloc.h>
#include <poll.h>
#include <systemd/sd-bus.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "bus/session_bus_table.h"

namespace pm::bus {
namespace {

constexpr uint64_t kFlushUs = 250000;  // what Close may spend writing out what is queued
// Blocks from this size on are the system's pages of their own, given back when freed.
constexpr int kMmapThreshold = 128 * 1024;

uint64_t MonotonicUs() {
  timespec ts = {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

}  // namespace

SessionBus::SessionBus(Desktop& desktop) : desktop_(desktop) {}
// The display is going too (the host's own end): it is not told.
SessionBus::~SessionBus() { Close(false); }

bool SessionBus::Open(std::string_view program, uint32_t patienceMs) {
  program_ = program;
  Close();
  // Any peer may send a message of up to 128 MiB, which is read whole before it can be refused.
  // glibc would raise its mmap threshold to the size of such a block once it is freed, and keep
  // the next ones in the heap for good; a fixed threshold gives every large block back.
  mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
  if (sd_bus_open_user(&bus_) < 0) {
    bus_ = nullptr;  // no session bus: nothing to say
    return false;
  }
  // Queued, never replacing: an owner that runs already keeps the name until it leaves it, and
  // nobody takes it from us. The signals first, so the bus's order shows the name's coming.
  if (sd_bus_match_signal_async(bus_, &nameAcquired_, "org.freedesktop.DBus",
                                "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameAcquired",
                                OnNameAcquired, nullptr, this) < 0 ||
      sd_bus_match_signal_async(bus_, &nameLost_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                "org.freedesktop.DBus", "NameLost", OnNameLost, nullptr,
                                this) < 0 ||
      sd_bus_request_name_async(bus_, &nameRequest_, kInterface, SD_BUS_NAME_QUEUE, OnNameAnswered,
                                this) < 0) {
    Close();
    return false;
  }
  answerDueUs_ = MonotonicUs() + uint64_t{patienceMs} * 1000u;
  return true;
}

void SessionBus::Close(bool tell) {
  if (bus_ == nullptr) return;
  StopServing();
  follows_.clear();
  nameRequest_ = sd_bus_slot_unref(nameRequest_);
  nameAcquired_ = sd_bus_slot_unref(nameAcquired_);
  nameLost_ = sd_bus_slot_unref(nameLost_);
  FlushBriefly();
  bus_ = sd_bus_close_unref(bus_);
  answerDueUs_ = UINT64_MAX;
  inhibitions_ = {};
  news_ = {};
  if (tell) TellInhibited();
  toldInhibited_ = false;
}

void SessionBus::FlushBriefly() {
  if (sd_bus_is_ready(bus_) <= 0) return;  // not connected yet: nothing of ours can go out
  const uint64_t end = MonotonicUs() + kFlushUs;
  for (;;) {
    const int e = sd_bus_get_events(bus_);
    const uint64_t now = MonotonicUs();
    if (e < 0 || (e & POLLOUT) == 0 || now >= end) return;
    pollfd p = {sd_bus_get_fd(bus_), POLLOUT, 0};
    if (poll(&p, 1, static_cast<int>((end - now + 999) / 1000)) <= 0) return;
    if (sd_bus_process(bus_, nullptr) < 0) return;
  }
}

uint64_t SessionBus::DeadlineUs() const {
  uint64_t us = UINT64_MAX;
  if (bus_ == nullptr || sd_bus_get_timeout(bus_, &us) < 0) us = UINT64_MAX;
  return std::min(us, answerDueUs_);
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
  const uint64_t now = MonotonicUs();
  if (slot.revents != 0 || DeadlineUs() <= now) Process();
  if (bus_ != nullptr && nameRequest_ != nullptr && answerDueUs_ <= now) {
    std::fprintf(stderr, "%s: the session bus does not answer; not offering %s\n", program_.c_str(),
                 kInterface);
    Close();
  }
}

void SessionBus::Process() {
  int r = 0;
  // A handler may close the service (the bus refused the name): then nothing is left to do.
  while (bus_ != nullptr && (r = sd_bus_process(bus_, nullptr)) > 0) {
  }
  if (bus_ == nullptr) return;
  if (r < 0) {
    Close();  // the bus went away: Noctra goes on without it
    return;
  }
  Prune();
  TellInhibited();
}

void SessionBus::TellInhibited() {
  if (inhibitions_.Held() == toldInhibited_) return;
  toldInhibited_ = !toldInhibited_;
  desktop_.Inhibited(toldInhibited_);
}

void SessionBus::SetBlanked(bool blanked) {
  if (blanked == blanked_) return;
  blanked_ = blanked;
  blankedAt_ = desktop_.NowMs();
  if (!Serving()) return;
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
