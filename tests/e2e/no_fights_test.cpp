// SPDX-License-Identifier: MIT
// No fights with other programs: two blanked copies leave the server idle, another program's
// keyboard grab does not keep the keys from the cover for good, other clients' made-up events
// neither make the program forget its cover nor end it, and a request to blank while blanked
// does nothing.
#include "e2e_fixture.h"
#include "second_copy.h"
// clang-format off
#include <X11/Xatom.h>
// clang-format on

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {
namespace {

// The server's own CPU time so far, in clock ticks (utime + stime of /proc/<pid>/stat).
long CpuTicks(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  // Fields from the third (state) on: utime is the 14th, stime the 15th.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

class NoFights : public Desktop {
 protected:
  void TearDown() override {
    const std::string failure = second.Stop(patience);
    if (!failure.empty()) ADD_FAILURE() << failure;
    Desktop::TearDown();
  }

  void StartSecondCopy() { ASSERT_TRUE(second.Start(bin, server->display(), dir)); }
  int Covers() { return static_cast<int>(e2e::Covers(dpy).size()); }
  bool AllBlack() {
    const auto shot = server->RootScreenshot();
    if (shot.width == 0) return false;
    for (uint32_t p : shot.pixels)
      if ((p & 0xFFFFFF) != 0) return false;
    return true;
  }
  void Blank() {
    ASSERT_EQ(server->Run({"xset", "s", "activate"}).status, 0);
    ASSERT_TRUE(WaitFor([&] { return Cover() != 0; })) << "xset s activate did not blank";
  }
  // Sends `e` to `to` as another client would (XSendEvent: its send_event flag set).
  void SendAs(Window to, long mask, XEvent& e) {
    XSendEvent(dpy, to, False, mask, &e);
    XSync(dpy, False);
  }

  SecondCopy second;
};

// Each cover raised itself over the other at every restack: the server busy for as long as
// both were blanked. Now a cover rises only over a window that lands above it, once a tick.
TEST_F(NoFights, TwoBlankedCopiesLeaveTheServerIdle) {
  ASSERT_NO_FATAL_FAILURE(StartApp());
  ASSERT_NO_FATAL_FAILURE(StartSecondCopy());
  ASSERT_TRUE(WaitFor([&] { return MainWindows(dpy) == 2; }))
      << "the second copy's window did not appear";
  Move(500, 400);
  ASSERT_TRUE(WaitTicks(2));
  ASSERT_EQ(server->Run({"xset", "s", "activate"}).status, 0);
  ASSERT_TRUE(WaitFor([&] { return Covers() == 2; })) << "not both blanked";
  ASSERT_TRUE(WaitTicks(2));
  const long before = CpuTicks(server->serverPid());
  ASSERT_TRUE(WaitTicks(5));  // about five seconds
  const long used = CpuTicks(server->serverPid()) - before;
  EXPECT_EQ(Covers(), 2);
  EXPECT_TRUE(AllBlack());
  EXPECT_LE(used, 50) << "CPU ticks of the X server in five of the program's ticks";
}

// Both copies blanked by the corner: the first to blank holds the pointer, so the other sees
// no motion of it; yet the other's black goes with the first's as the pointer leaves the corner,
// not at its next tick. The move comes just after that copy's tick, a second before its next.
TEST_F(NoFights, BothCopiesEndAsSoonAsThePointerLeavesTheCorner) {
  ASSERT_NO_FATAL_FAILURE(StartApp());
  ASSERT_NO_FATAL_FAILURE(StartSecondCopy());
  ASSERT_TRUE(WaitFor([&] { return MainWindows(dpy) == 2; }))
      << "the second copy's window did not appear";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Move(500, 400);
    ASSERT_TRUE(WaitTicks(2));
    Move(2, 765);
    ASSERT_TRUE(WaitFor([&] { return Covers() >= 1; })) << "no blank window";
    const Window first = e2e::Covers(dpy).front();
    ASSERT_TRUE(WaitFor([&] { return Covers() == 2; })) << "not both blanked";
    std::vector<Window> both = e2e::Covers(dpy);
    const Window later = both[0] == first ? both[1] : both[0];
    const long ticks = TicksOf(later);
    ASSERT_TRUE(WaitFor([&] { return TicksOf(later) > ticks; })) << "the later one did not tick";
    Move(600, 300);
    EXPECT_TRUE(WaitFor([&] { return Covers() == 0; }, 500ms))
        << Covers() << " still blanked half a second after the pointer left the corner";
    ASSERT_TRUE(WaitFor([&] { return Covers() == 0; }));
  }
}

// What other clients send is not the server's word: a WM_DELETE_WINDOW to the cover does not
// end the program, and a made-up DestroyNotify about it does not make the program forget it,
// which left the desktop black after the blanking ended.
TEST_F(NoFights, OtherClientsMadeUpEventsNeitherEndItNorLeaveTheScreenBlack) {
  ASSERT_NO_FATAL_FAILURE(StartApp());
  Move(500, 400);
  ASSERT_TRUE(WaitTicks(2));
  ASSERT_NO_FATAL_FAILURE(Blank());
  const Window cover = Cover();
  XEvent close = {};
  close.xclient.type = ClientMessage;
  close.xclient.window = cover;
  close.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  SendAs(cover, NoEventMask, close);
  XEvent destroyed = {};
  destroyed.xdestroywindow.type = DestroyNotify;
  destroyed.xdestroywindow.event = cover;
  destroyed.xdestroywindow.window = cover;
  SendAs(cover, StructureNotifyMask, destroyed);
  ASSERT_TRUE(WaitTicks(3)) << "the program ended";
  EXPECT_EQ(Cover(), cover);
  Key("space");
  EXPECT_TRUE(WaitFor([&] { return Cover() == 0; })) << "the cover stayed after the key";
  EXPECT_FALSE(AllBlack());
}

class NoFightsOnTheBus : public NoFights {
 protected:
  NoFightsOnTheBus() { sessionBus = true; }
  // The program's bus service answers (it has taken the name).
  bool Offered() {
    return server
               ->Run({"gdbus", "call", "--address", busAddress, "--dest",
                      "org.freedesktop.ScreenSaver", "--object-path",
                      "/org/freedesktop/ScreenSaver", "--method",
                      "org.freedesktop.ScreenSaver.GetActive"})
               .status == 0;
  }
  void SetActiveOverTheBus() {
    ASSERT_EQ(
        server
            ->Run({"gdbus", "call", "--address", busAddress, "--dest",
                   "org.freedesktop.ScreenSaver", "--object-path", "/org/freedesktop/ScreenSaver",
                   "--method", "org.freedesktop.ScreenSaver.SetActive", "true"})
            .status,
        0);
  }
};

// A request to blank while the screen is black does nothing: it was kept, so a key a moment
// later brought the desktop back and the kept request blanked it again at the next tick.
TEST_F(NoFightsOnTheBus, ARequestToBlankWhileBlankedIsNotKeptForAfterTheKey) {
  ASSERT_NO_FATAL_FAILURE(StartApp());
  ASSERT_TRUE(WaitFor([&] { return Offered(); })) << "no bus service";
  Move(500, 400);
  ASSERT_TRUE(WaitTicks(2));
  for (const bool bus : {false, true, false, true}) {
    SCOPED_TRACE(bus ? "SetActive(true) over the bus" : "xset s activate");
    ASSERT_NO_FATAL_FAILURE(Blank());
    ASSERT_TRUE(WaitTicks(2));
    if (bus) {
      ASSERT_NO_FATAL_FAILURE(SetActiveOverTheBus());
    } else {
      ASSERT_EQ(server->Run({"xset", "s", "activate"}).status, 0);
    }
    Key("space");
    ASSERT_TRUE(WaitFor([&] { return Cover() == 0; })) << "the key did not end the blanking";
    ASSERT_TRUE(WaitTicks(3));
    EXPECT_EQ(Cover(), 0u) << "blanked again after the key";
  }
}

}  // namespace
}  // namespace e2e
