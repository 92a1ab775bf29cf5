// SPDX-License-Identifier: MIT
// SIGTERM, SIGINT and SIGHUP become a byte on a self-pipe; the wait polls its read end and
// turns the byte into QuitRequested(Signal). The handler does nothing else.
#pragma once

#include <csignal>

namespace pm::host {

class SignalPipe {
 public:
  SignalPipe() = default;
  ~SignalPipe();
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;

  // Creates the pipe and installs the handlers; false when the pipe cannot be made.
  bool Install();
  int readFd() const { return readFd_; }
  // Empties the pipe; true when at least one signal arrived.
  bool Drain();

 private:
  static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
  int readFd_ = -1;
  int writeFd_ = -1;
  struct sigaction old_[3] = {};
  bool installed_ = false;
};

}  // namespace pm::host
