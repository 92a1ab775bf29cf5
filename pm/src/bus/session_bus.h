// SPDX-License-Identifier: MIT
// The screen-saver service on the session bus: programs that play films or show slides ask it
// not to blank (Inhibit, UnInhibit), report activity (SimulateUserActivity), ask it to blank or
// to end it (SetActive), read its state (GetActive, GetActiveTime, GetSessionIdleTime) and hear
// ActiveChanged. sd-bus; one connection. It belongs to no display: a display host owns one,
// tells it what it needs through Desktop, and joins its descriptor to the host's one wait:
//
//   bus.SetBlanked(coverShown);
//   bus.BeforePoll(fds[k], timeoutMs);   // the slot to poll (fd -1: none), the timeout lowered
//   poll(fds, n, timeoutMs);
//   bus.AfterPoll(fds[k]);               // reads and answers what came; calls Desktop
//
// and takes its news at every tick (TakeNews). Nothing goes on the bus unless a peer asks or
// blanking starts or ends.
#pragma once

#include <poll.h>

#include <cstdint>

#include "bus/inhibitions.h"
#include "host/host.h"

struct sd_bus;
struct sd_bus_message;
struct sd_bus_slot;

namespace pm::bus {

// What the service asks of the display it serves; the host implements it. Called only from
// inside AfterPoll and Open.
class Desktop {
 public:
  virtual ~Desktop() = default;
  // The host's clock (milliseconds, wrapping): the blanking's length.
  virtual uint32_t NowMs() = 0;
  // How long the session has seen no input, in milliseconds.
  virtual uint32_t IdleMs() = 0;
  // The first inhibition came (true), or the last one went or the bus did (false): the display's
  // own saver and power saving are held off meanwhile.
  virtual void Inhibited(bool held) = 0;
  // A peer reported the user active: the display's own idle time starts again.
  virtual void UserActive() = 0;
};

class SessionBus {
 public:
  explicit SessionBus(Desktop& desktop);
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  // Connects and takes the service's name when nobody has it. Without a session bus this is
  // false and silent; with the name taken by another program it says so once on stderr.
  bool Open();
  bool Connected() const { return bus_ != nullptr; }
  // The wait's part: `slot` gets the descriptor and events to poll (fd -1 without a bus), and
  // `timeoutMs` (-1: none) is lowered to the bus's own deadline. After the poll, AfterPoll reads
  // and answers what came when the slot says so or the deadline has come; a broken connection
  // closes the service quietly.
  void BeforePoll(pollfd& slot, int& timeoutMs) const;
  void AfterPoll(const pollfd& slot);
  // Blanking started or ended (the host's cover was shown or taken away).
  void SetBlanked(bool blanked);
  // Activity and requests since the last call, told once; the inhibition as it stands.
  host::DesktopNews TakeNews();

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
  void Process();
  // Drops the connection and every inhibition; `tell`: the display hears that none is held.
  void Close(bool tell = true);
  // Tells the display when whether an inhibition is held has changed since it was last told.
  void TellInhibited();
  uint64_t DeadlineUs() const;  // CLOCK_MONOTONIC; UINT64_MAX: none
  Desktop& desktop_;
  sd_bus* bus_ = nullptr;
  sd_bus_slot* objects_[2] = {};
  sd_bus_slot* match_ = nullptr;
  Inhibitions inhibitions_;
  host::DesktopNews news_;
  bool toldInhibited_ = false;
  bool blanked_ = false;
  uint32_t blankedAt_ = 0;
};

}  // namespace pm::bus
