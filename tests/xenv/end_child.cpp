// SPDX-License-Identifier: MIT
#include "xenv/end_child.h"

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

namespace xenv {

// Sends SIGTERM and polls without blocking until the deadline, then falls back on SIGKILL and a
// blocking wait, so that no zombie stays behind.
bool EndChild(pid_t pid, std::chrono::milliseconds patience, int* status) {
  int s = 0;
  kill(pid, SIGTERM);
  const auto until = std::chrono::steady_clock::now() + patience;
  bool ended = false;
  while (!(ended = waitpid(pid, &s, WNOHANG) == pid) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // polled: no signal tells it
  if (!ended) {
    kill(pid, SIGKILL);
    // A signal handler can interrupt this wait, hence the retry on EINTR.
    while (waitpid(pid, &s, 0) < 0 && errno == EINTR) {
    }
  }
  if (status) *status = s;
  return ended;
}

}  // namespace xenv
