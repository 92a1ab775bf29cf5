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
// and takes its news at every tick (TakeNews). Nothing on the bus is ever waited for: the name
// is asked for at Open and its answer comes in a later AfterPoll. Nothing goes on the bus
// unless a peer asks or blanking starts or ends.
#pragma once

#include <poll.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bus/inhibitions.h"
#include "host/host.h"

struct sd_bus;
struct sd_bus_message;
struct sd_bus_slot;

namespace pm::bus {

// What the service asks of the display it serves; the host implements it. Called only from
// inside AfterPoll (and Open, which first closes a connection it had).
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
  // How long the bus may take to answer for the name before the service is given up.
  static constexpr uint32_t kPatienceMs = 25000;

  explicit SessionBus(Desktop& desktop);
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  // Connects and asks for the service's name, queued behind an owner that has it (never taking
  // it away); waits for nothing. The service serves once the name is its own. Without a session
  // bus this is false and silent. Later, once on stderr: that another program has the name (it
  // is ours when that one leaves it), or that the bus gave no answer within `patienceMs`.
  // `program`: the program's name, which what the service tells on stderr begins with.
  bool Open(std::string_view program, uint32_t patienceMs = kPatienceMs);
  bool Connected() const { return bus_ != nullptr; }
  // The name is ours and the methods are answered.
  bool Serving() const { return objects_[0] != nullptr; }
  // The bus has not answered for the name yet.
  bool Asking() const { return nameRequest_ != nullptr; }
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

  // A holder of inhibitions, followed on the bus until it leaves or holds none
  // (session_bus_holders.cpp): a match on its own NameOwnerChanged, and a question whether it
  // is still there, asked once the match is in place.
  struct Follow {
    SessionBus* service = nullptr;
    std::string name;
    sd_bus_slot* match = nullptr;
    sd_bus_slot* check = nullptr;
    ~Follow();
  };
  // The bus's own answers and signals (session_bus_name.cpp, session_bus_holders.cpp).
  int NameAnswered(sd_bus_message* m);
  int NameAcquired(sd_bus_message* m);
  int NameLost(sd_bus_message* m);
  void HolderGone(std::string_view name);

 private:
  void Process();
  // Drops the connection and every inhibition; `tell`: the display hears that none is held.
  void Close(bool tell = true);
  // Writes what is still queued for at most a moment: a bus that does not read holds nothing.
  void FlushBriefly();
  void Serve();
  void StopServing();
  // Follows `holder` unless it is followed already; false when it cannot be.
  bool FollowHolder(const std::string& holder);
  // Stops following holders that hold nothing now.
  void Prune();
  // Tells the display when whether an inhibition is held has changed since it was last told.
  void TellInhibited();
  uint64_t DeadlineUs() const;  // CLOCK_MONOTONIC; UINT64_MAX: none
  Desktop& desktop_;
  sd_bus* bus_ = nullptr;
  sd_bus_slot* objects_[2] = {};
  sd_bus_slot* nameRequest_ = nullptr;  // the name asked for, its answer still to come
  uint64_t answerDueUs_ = UINT64_MAX;   // give up when the answer has not come by then
  sd_bus_slot* nameAcquired_ = nullptr;
  sd_bus_slot* nameLost_ = nullptr;
  std::vector<std::unique_ptr<Follow>> follows_;
  Inhibitions inhibitions_;
  host::DesktopNews news_;
  std::string program_;  // what its lines on stderr begin with
  bool toldInhibited_ = false;
  bool blanked_ = false;
  uint32_t blankedAt_ = 0;
};

}  // namespace pm::bus
