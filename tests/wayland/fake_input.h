// SPDX-License-Identifier: MIT
// The tests' pointer and keys on KWin, through its fake input (org_kde_kwin_fake_input, which
// KWin offers only to clients it can name by their program: a client of another user's it
// cannot look at is refused). So the client is a child process of the compositor's user,
// made able to be looked at, that takes its orders over a socket: each order is answered once
// the compositor has taken it (a round trip), and keys are evdev codes.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "wayland/pointer.h"

namespace wltest {

class FakeInput final : public Pointer {
 public:
  // On the display the environment names; nullptr with `error` when it cannot.
  static std::unique_ptr<FakeInput> Open(std::string& error);
  ~FakeInput() override;
  void Move(int x, int y) override;
  void Click(unsigned button = 0x110) override;
  void Key(unsigned evdev, bool down);

 private:
  FakeInput() = default;
  bool Order(char op, int a, int b);
  pid_t pid_ = -1;
  int fd_ = -1;
};

// The evdev code of a key by its XKB keysym name (those the tests press), 0 when unknown.
unsigned EvdevKey(const std::string& name);

}  // namespace wltest
