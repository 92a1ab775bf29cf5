// SPDX-License-Identifier: MIT
// Shared fixture of the X11 host tests: a private server (optionally with openbox), the host
// connected to it, a recording sink, and a second Xlib connection to look at the result.
#pragma once

// gtest before Xlib: Xlib's macros (None, Bool) would break gtest's templates.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "xenv/xenv.h"

namespace x11test {

using namespace pm::host;

struct Event {
  enum Kind { Exposed, Configured, Key, Moved, Button, Activated, Close, Quit, Screen, Asked } kind;
  WindowId w = 0;
  Rect rect{};
  Insets insets{};
  ShowState state = ShowState::Normal;
  KeyEvent key{};
  Point at{};
  int button = 0;
  bool flag = false;
  QuitReason why = QuitReason::Signal;
};

class Recorder : public HostEvents {
 public:
  std::vector<Event> events;
  int Count(Event::Kind k) const;
  const Event* Last(Event::Kind k) const;
  void Exposed(WindowId w, const Rect& a) override;
  void Configured(WindowId w, const Rect& o, const Insets& i, ShowState s) override;
  void Key(WindowId w, const KeyEvent& k) override;
  void PointerMoved(WindowId w, Point at) override;
  void Button(WindowId w, int b, bool down, Point at) override;
  void Activated(WindowId w, bool active) override;
  void CloseRequested(WindowId w) override;
  void QuitRequested(QuitReason why) override;
  void ScreenChanged(Size size) override;
  void DesktopAsked() override;
};

class HostTest : public ::testing::Test {
 protected:
  // Starts the server and connects; call through ASSERT_NO_FATAL_FAILURE.
  void Start(bool windowManager, Size screen = {1024, 768});
  void TearDown() override;

  // Runs the host's wait until `done` holds or `timeoutMs` passed; returns `done()`.
  bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000);
  // Waits ~ms while still delivering events.
  void Pump(int ms);
  // After this the server has carried out every request the host made before it.
  void SyncHost();
  Window Xid(WindowId w);
  // Property as text (8-bit) or items (32-bit) through the probe connection.
  std::string TextProperty(Window w, const char* name);
  std::vector<long> LongProperty(Window w, const char* name);
  // The window manager's frame around `w` (the child of the root that holds it).
  Window TopLevelOf(Window w);
  uint32_t PixelAt(int x, int y);  // 0xRRGGBB from the root
  Window TopChild();               // the top of the root's stacking order
  // Whether somebody (the host) holds the keyboard or the pointer: the probe cannot grab it.
  bool KeyboardTaken();
  bool PointerTaken();
  WindowId MakeCover();  // a cover window, not yet shown
  // A plain frame, shown, once its first exposure has come.
  WindowId ShownFrame(Rect outer = {10, 10, 200, 100});

  std::unique_ptr<xenv::Server> server;
  std::unique_ptr<Host> host;
  Display* probe = nullptr;
  Recorder rec;
};

}  // namespace x11test
