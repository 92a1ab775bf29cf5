// SPDX-License-Identifier: MIT
// The real program on a private X server: starts Xvfb, openbox and `noctra` (in a temporary
// directory of its own), and offers the questions the tests ask of the screen. The program is
// ended in order at the end of every test, and a test fails when it did not end so, or when
// its output holds a sanitizer's report; its output is printed then.
#pragma once

// GoogleTest before Xlib: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "xenv/bus_daemon.h"
#include "xenv/xenv.h"

namespace e2e {

using namespace std::chrono_literals;

// The program under test: the build's own, or the one NOCTRA_E2E_BIN names (`make test` runs
// some of these tests once more against the Release program that `make run` starts).
const char* NoctraBin();

// Whether the program's output holds a report of a sanitizer (or of the runtime's own
// checks); the first such line, or "".
std::string SanitizerReport(const std::string& output);

// Whether `w` holds other windows: a window manager's frame does (i3's are override-redirect, and
// as large as the screen around a window tiled alone), a program's cover or menu never.
bool HoldsOtherWindows(Display* dpy, Window w);

class TickWatch;

class Desktop : public ::testing::Test {
 protected:
  Desktop();
  ~Desktop() override;
  void SetUp() override;
  void TearDown() override;

  bool windowManager = true;  // false: a bare X server, as on a machine without a desktop
  bool tiling = false;        // i3 instead of openbox, with `i3Config` after its own few lines
  std::string i3Config;
  // true: a private session bus for the program (busAddress); otherwise it finds none.
  bool sessionBus = false;
  std::string busAddress;

  void StartSessionBus();
  // What StartApp runs: `wrapper` (a tool the program runs under, e.g. valgrind), then the
  // program and `args`.
  std::vector<std::string> wrapper;
  std::string bin = NoctraBin();
  std::vector<std::string> args;
  // How long anything a test waits for may take: long, since it only ever ends a failing test
  // (a slow machine, sanitizers or valgrind make a healthy program slow, never wrong).
  std::chrono::milliseconds patience = 30s;

  // Starts the program; the main window is up when it returns.
  void StartApp();
  // Waits for the program to end; its exit status, or -1 when it did not end in time or was
  // killed by a signal.
  int WaitExit(std::chrono::milliseconds limit = 0ms);
  // Kills the program at once (SIGKILL): the test's own doing, no fault of the program's.
  void KillApp();
  // Ends the program as the teardown does: SIGTERM, then a wait of `patience` for its exit
  // (SIGKILL after that). What went wrong, with the program's output, or "" when it ended with
  // status 0 (or was killed by KillApp) and reported no fault, or was not started since the
  // last EndApp.
  std::string EndApp();
  // DISPLAY for the program: the server's, on `appScreen`.
  std::string AppDisplay() const;
  // The program's standard output and error so far.
  std::string Output() const;

  // Polls `done` every 10 ms until it holds or `limit` (`patience` when 0) passes.
  bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 0ms);
  // Waits until the program has begun `n` more ticks of its idle monitor (each one samples the
  // pointer and the keys: its QueryKeymap request, seen through the RECORD extension). A tick
  // sees what the server did before it, and what a tick decides the server has done by the
  // time the next tick is seen. The first tick seen may have sampled just before the change
  // the test made, so two ticks mean that one has seen it, and three that its outcome is on the
  // server: what has not happened by then does not happen. False when they did not come.
  bool WaitTicks(int n);
  // The ticks so far of the client that made `w` (another copy of the program, say), counted
  // as WaitTicks counts the program's from the first call for that client on.
  long TicksOf(Window w);
  // How many times the program has set the input focus since the test first watched its ticks
  // (WaitTicks or this call).
  long FocusRequests();
  // How many PolyFillRectangle requests the program has made on `w` since then.
  long FillsOn(Window w);
  // Waits until `w` (or a window inside it) has the input focus.
  bool WaitFocus(Window w);
  // Waits until the screen stands still: two screenshots 100 ms apart alike (the window
  // manager may still be settling a frame). The last screenshot.
  xenv::Screenshot StillScreen();

  Window MainWindow();              // the client window titled "Tarvo's Noctra!", 0 when none
  Window Named(const char* title);  // a window with this WM_NAME, 0 when none
  Window Focused();                 // the X input focus
  Window ActiveWindow();            // the root's _NET_ACTIVE_WINDOW, 0 when none
  Window Cover();  // a mapped override-redirect window covering the root, 0 when none
  // The pull-down: a mapped override-redirect window on the screen that does not cover it, 0
  // when none; its attributes in `out`.
  Window PullDown(XWindowAttributes* out = nullptr);
  // The topmost mapped override-redirect child of the root that `is` takes, 0 when none.
  Window TopOverrideRedirect(const std::function<bool(const XWindowAttributes&)>& is,
                             XWindowAttributes* out = nullptr);
  void Move(int x, int y);  // X coordinates
  void Key(const char* name);
  // Asks the window manager to close the main window, as its Close button does.
  void CloseThroughWindowManager();
  uint32_t Pixel(int x, int y);
  std::string Profile() const;
  // Stops watching the program's requests: before the server is taken away, whose end the
  // watch's own connection would not survive.
  void StopWatchingTicks();

  // The root's size now (after a change of the screen's size Xlib's own figures are stale).
  void RootSize(int& width, int& height);

  int screenWidth = 1024, screenHeight = 768;  // of the server SetUp starts
  int screens = 1;                             // X screens of that server
  int appScreen = 0;                           // the one the program and `dpy` are on
  std::unique_ptr<xenv::Server> server;
  Display* dpy = nullptr;
  pid_t app = -1;
  std::unique_ptr<xenv::BusDaemon> busDaemon;
  std::string dir;

 private:
  bool started_ = false;  // StartApp ran since the last EndApp
  int exitStatus_ = -1;   // waitpid's status once the program has ended
  bool ended_ = false;    // it has ended (and exitStatus_ holds how)
  bool killed_ = false;   // by KillApp
  std::unique_ptr<TickWatch> ticks_;
  std::map<Window, std::unique_ptr<TickWatch>> othersTicks_;
  bool WatchTicks();
};

}  // namespace e2e
