// SPDX-License-Identifier: MIT
#include "xenv/bus_daemon.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace xenv {

BusDaemon::BusDaemon(const std::string& config) {
  const std::string which = config.empty() ? "--session" : "--config-file=" + config;
  int out[2];
  if (pipe(out) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // it goes with the test process, should that die first
    dup2(out[1], 1);
    close(out[0]);
    execlp("dbus-daemon", "dbus-daemon", which.c_str(), "--nofork", "--print-address",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  char c = 0;
  if (pid_ > 0)
    while (read(out[0], &c, 1) == 1 && c != '\n') address_ += c;
  close(out[0]);
}

void BusDaemon::Freeze(bool frozen) {
  if (pid_ > 0) kill(pid_, frozen ? SIGSTOP : SIGCONT);
}

BusDaemon::~BusDaemon() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  kill(pid_, SIGCONT);  // a frozen one takes its SIGTERM only once it goes on
  waitpid(pid_, nullptr, 0);
}

}  // namespace xenv
