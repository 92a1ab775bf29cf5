// SPDX-License-Identifier: MIT
// The screen-saver service on the session bus: programs that play films or show slides ask it
// not to blank (Inhibit, UnInhibit), report activity (SimulateUserActivity), ask it to blank or
// to end it (SetActive), read its state (GetActive, GetActiveTime, GetSessionIdleTime) and hear
// ActiveChanged. sd-bus; one connection, whose descriptor joins the host's one poll. Nothing
// goes on the bus unless a peer asks or blanking starts or ends.
//
// Start at Open; the host polls fd() for events(), calls Process when it is readable or
// deadlineUs() (CLOCK_MONOTONIC) has come, and takes the news at every tick.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "host/bus/inhibitions.h"
#include "host/host.h"

struct sd_bus;
struct sd_bus_message;
struct sd_bus_slot;

namespace pm::host::bus {

class SessionBus {
 public:
  SessionBus();
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  // Connects and takes the service's name when nobody has it. Without a session bus this is
  // false and silent; with the name taken by another program it says so once on stderr.
  // `idleMs` gives the session's idle time when a peer asks for it.
  bool Open(std::function<uint32_t()> idleMs);
  bool Connected() const { return bus_ != nullptr; }
  int fd() const;
  short events() const;         // poll's events
  uint64_t deadlineUs() const;  // UINT64_MAX: none
  // Reads and answers what has come; a broken connection closes the service quietly.
  void Process();
  // Blanking started or ended (the host's cover was shown or taken away).
  void SetBlanked(bool blanked);
  // Activity and requests since the last call, told once; the inhibition as it stands.
  DesktopNews TakeNews();
  // A request to blank or to end it waits to be taken.
  bool Asked() const { return news_.blank || news_.unblank; }

  // The handlers (session_bus_methods.cpp), reached from sd-bus's table.
  int Inhibit(sd_bus_message* m);
  int UnInhibit(sd_bus_message* m);
  int SimulateUserActivity(sd_bus_message* m);
  int GetActive(sd_bus_message* m);
  int SetActive(sd_bus_message* m);
  int GetActiveTime(sd_bus_message* m);
  int GetSessionIdleTime(sd_bus_message* m);
  int NameOwnerChanged(sd_bus_message* m);

 private:
  void Close();
  static uint32_t NowMs();  // for the blanking's length only
  sd_bus* bus_ = nullptr;
  sd_bus_slot* objects_[2] = {};
  sd_bus_slot* match_ = nullptr;
  std::function<uint32_t()> idleMs_;
  Inhibitions inhibitions_;
  DesktopNews news_;
  bool blanked_ = false;
  uint32_t blankedAt_ = 0;
};

}  // namespace pm::host::bus
