// SPDX-License-Identifier: MIT
// The real program on a private X server: starts Xvfb, openbox and `noctra` (in a temporary
// directory of its own), and offers the questions the tests ask of the screen.
#pragma once

// GoogleTest before Xlib: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "xenv/xenv.h"

namespace e2e {

// The program under test: the build's own, or the one NOCTRA_E2E_BIN names (`make test` runs
// some of these tests once more against the Release program that `make run` starts).
const char* NoctraBin();

class Desktop : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  bool windowManager = true;  // false: a bare X server, as on a machine without a desktop
  // true: a private session bus for the program (busAddress); otherwise it finds none.
  bool sessionBus = false;
  std::string busAddress;

  void StartSessionBus();
  // Starts noctra; the main window is up when it returns.
  void StartApp();
  // Waits for the program to end; its exit status, or -1 when it did not end in time.
  int WaitExit(std::chrono::milliseconds limit);

  // Polls `done` every 10 ms until it holds or `limit` passes.
  bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit);

  Window MainWindow();              // the client window titled "Tarvo's Noctra!", 0 when none
  Window Named(const char* title);  // a window with this WM_NAME, 0 when none
  Window Cover();           // a mapped override-redirect window covering the root, 0 when none
  void Move(int x, int y);  // X coordinates
  void Key(const char* name);
  // Asks the window manager to close the main window, as its Close button does.
  void CloseThroughWindowManager();
  uint32_t Pixel(int x, int y);
  std::string Profile() const;

  // The root's size now (after a change of the screen's size Xlib's own figures are stale).
  void RootSize(int& width, int& height);

  int screenWidth = 1024, screenHeight = 768;  // of the server SetUp starts
  std::unique_ptr<xenv::Server> server;
  Display* dpy = nullptr;
  pid_t app = -1;
  pid_t busDaemon = -1;
  std::string dir;
};

}  // namespace e2e
