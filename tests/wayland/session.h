// SPDX-License-Identifier: MIT
// The real program on a private headless compositor: the compositor (compositor.h), the
// program in a temporary directory of its own (its profile, its output), the tests' pointer
// and keys, screenshots and the compositor's windows, and, when a test asks, a private session
// bus. On sway: the virtual pointer, wtype's keys, grim's screenshots and swaymsg's window tree;
// on KWin: its fake input (fake_input.h), its screenshots and a script's list of its windows
// (kwin.h). The
// program is ended in order after every test; a test fails when it did not end so, or when its
// output holds a sanitizer's report.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <type_traits>

#include "wayland/compositor.h"
#include "wayland/fake_input.h"
#include "wayland/kwin.h"
#include "wayland/pointer.h"
#include "wayland/shot.h"
#include "xenv/bus_daemon.h"

namespace wltest {

using namespace std::chrono_literals;

class Session : public ::testing::Test {
 public:
  struct Box {
    int x = 0, y = 0, cx = 0, cy = 0;
  };

 protected:
  void SetUp() override;
  void TearDown() override;

  CompositorOptions options;
  bool sessionBus = false;  // a private session bus for the program, set before SetUp
  std::unique_ptr<xenv::BusDaemon> bus;
  std::unique_ptr<Compositor> compositor;
  std::unique_ptr<Pointer> pointer;
  FakeInput* fakeKeys = nullptr;  // KWin's: the pointer's keys too
  std::unique_ptr<KWinBus> kwin;  // KWin's bus
  std::string dir;                // the program's working directory
  pid_t app = -1;
  std::chrono::milliseconds patience = 30s;
  int expectedStatus = 0;  // what the program's end must be

  // Starts the program; with `window`, waits until the compositor has its main window.
  void StartApp(bool window = true);
  // Its exit status once it has ended by itself, -1 when it did not within `limit`.
  int WaitExit(std::chrono::milliseconds limit);
  // SIGTERM and the wait for its end: what went wrong, "" when it ended with status 0.
  std::string EndApp();
  std::string Output() const;
  // `every`: how often it looks; a wait of real minutes looks less often, since a screenshot
  // costs the compositor and the test a frame's work (every 10 ms, a core).
  bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 0ms,
               std::chrono::milliseconds every = 10ms);
  // sway's window tree (swaymsg -t get_tree), "" when it cannot be had.
  std::string Tree() const;
  // The app id of the window titled `title`, "" when there is none.
  std::string AppId(const std::string& title) const;
  // The content of the window titled `title` in layout pixels (y down), from sway's tree or
  // KWin's list; empty when it has none.
  Box Content(const std::string& title) const;
  // Waits until that window stands drawn where the compositor says: its content's lower-right
  // corner of colour `corner` in a screenshot, in the same place twice. Empty when it did not.
  Box Shown(const std::string& title, uint32_t corner = 0xCCCCCC);
  // A command's standard output.
  static std::string Capture(const std::string& command);
  // wtype's key `name` (an XKB keysym name), pressed and released.
  void Key(const char* name);
  // Several keys, one after the other ("F10 Down Return").
  void Keys(const std::string& names);
  // Asks the compositor to close the main window, as its close button does.
  void CloseMainWindow();
  std::string Profile() const;
  // gdbus's call of the screen-saver service's `method` on the private bus: its printed reply,
  // "" when the call failed.
  std::string CallService(const std::string& method, const std::string& args = "") const;
  // The whole layout, from the compositor; empty when it cannot be had.
  Shot Shoot() const;
  bool Black();  // the whole layout black in a screenshot
  // A screenshot kept as <name>.png in the folder NOCTRA_SHOTS names, to look at; none without.
  void Keep(const std::string& name);
  int layoutWidth() const;
  int layoutHeight() const;

 private:
  bool started_ = false;
  int status_ = -1;
};

// The compositors the cases that matter run on, as a test's parameter: sway and KWin.
std::string KindName(Kind k);
inline auto Desks() { return ::testing::Values(Kind::Sway, Kind::KWin); }
void PrintTo(Kind k, std::ostream* os);

// A session on the compositor of the test's parameter (Desks()); `P` holds more, each case
// takes its Kind with Desk().
template <typename P = Kind>
class OnDesk : public Session, public ::testing::WithParamInterface<P> {
 protected:
  OnDesk() { options.kind = Desk(); }
  static Kind Desk() {
    if constexpr (std::is_same_v<P, Kind>) {
      return ::testing::WithParamInterface<P>::GetParam();
    } else {
      return std::get<0>(::testing::WithParamInterface<P>::GetParam());
    }
  }
};

}  // namespace wltest
