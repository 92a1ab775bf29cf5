// SPDX-License-Identifier: MIT
// A second copy of the program on the test's display, as one started from autostart: in a
// folder of its own, with no session bus. The test ends it before the server goes.
#pragma once

#include "e2e_fixture.h"

#include <chrono>
#include <string>
#include <vector>

namespace e2e {

class SecondCopy {
 public:
  SecondCopy() = default;
  ~SecondCopy();
  SecondCopy(const SecondCopy&) = delete;
  SecondCopy& operator=(const SecondCopy&) = delete;

  // Starts `bin` on `display`, in `dir`/second. False when it could not be started.
  bool Start(const std::string& bin, const std::string& display, const std::string& dir);
  // Ends it as the fixture ends the program: SIGTERM, a wait of `patience`, SIGKILL only as a
  // failure. What went wrong, with its output, or "" when it ended with status 0 and reported
  // no fault (or was not running).
  std::string Stop(std::chrono::milliseconds patience);

 private:
  pid_t pid_ = -1;
  std::string dir_;
};

// The mapped override-redirect windows that cover the whole root, bottom to top: one for each
// blanked copy.
std::vector<Window> Covers(Display* dpy);
// The windows titled as the program's main window: one for each copy.
int MainWindows(Display* dpy);

}  // namespace e2e
