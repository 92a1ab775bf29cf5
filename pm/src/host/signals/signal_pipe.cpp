// SPDX-License-Identifier: MIT
#include "host/signals/signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace pm::host {
namespace {

// The one piece of state a signal handler can reach; -1 while no host listens.
volatile sig_atomic_t g_signalFd = -1;

extern "C" void OnSignal(int sig) {
  int saved = errno;
  int fd = g_signalFd;
  if (fd >= 0) {
    unsigned char byte = static_cast<unsigned char>(sig);
    // A full pipe already holds a pending wake-up; the byte may be dropped.
    [[maybe_unused]] ssize_t n = write(fd, &byte, 1);
  }
  errno = saved;
}

}  // namespace

bool SignalPipe::Install() {
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  readFd_ = fds[0];
  writeFd_ = fds[1];
  g_signalFd = writeFd_;
  struct sigaction sa = {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &sa, &old_[i]);
  installed_ = true;
  return true;
}

bool SignalPipe::Drain() {
  if (readFd_ < 0) return false;
  bool any = false;
  unsigned char buf[64];
  for (;;) {
    ssize_t n = read(readFd_, buf, sizeof buf);
    if (n > 0) {
      any = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  return any;
}

SignalPipe::~SignalPipe() {
  if (installed_) {
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &old_[i], nullptr);
    g_signalFd = -1;
  }
  if (readFd_ >= 0) close(readFd_);
  if (writeFd_ >= 0) close(writeFd_);
}

}  // namespace pm::host
