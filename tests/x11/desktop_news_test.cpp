// SPDX-License-Identifier: MIT
// The X11 host's news of the desktop: the server's idle time read with the sample, and its
// screen saver forced on by the desktop's command.
#include <algorithm>
#include <array>
#include <thread>

#include "host/x11/x11_saver.h"
#include "x11/host_fixture.h"

namespace x11test {
namespace {

using pm::host::x11::InputBetween;

TEST(InputBetween, TheIdleTimeMustFallBehindTheClock) {
  struct {
    const char* name;
    uint32_t idleBefore, atBefore, idleNow, atNow;
    bool input;
  } cases[] = {
      {"no input: grew with the clock", 5000, 1000, 6000, 2000, false},
      {"no input, answers a little late", 5000, 1000, 5800, 2000, false},
      {"reset half-way", 5000, 1000, 500, 2000, true},
      {"reset soon after the last answer", 100, 1000, 700, 2000, true},
      // Within the slack of an answer that found a reset just before it: that answer told.
      {"a second reset a moment after such an answer", 100, 1000, 950, 2000, false},
      {"input at every tick", 20, 1000, 30, 2000, true},
      {"the client's clock wrapped", 5000, 0xFFFFFE00u, 300, 0x200u, true},
      {"wrapped, no input", 5000, 0xFFFFFE00u, 6024, 0x200u, false},
      {"a late tick, no input", 1000, 1000, 31000, 31000, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(InputBetween(c.idleBefore, c.atBefore, c.idleNow, c.atNow), c.input) << c.name;
}

class DesktopNewsTest : public HostTest {
 protected:
  // Ticks far enough apart that the idle time's slack (250 ms) cannot hide input between them:
  // the time between two samples is what the host's idle-time check measures.
  static void Gap() { std::this_thread::sleep_for(std::chrono::milliseconds(600)); }
  // A tick's sample, then its news.
  DesktopNews Tick() {
    host->PointerPos();
    return host->TakeDesktopNews();
  }
  void Run(const std::vector<std::string>& argv) {
    ASSERT_EQ(server->Run(argv).status, 0) << argv[0] << " " << argv[1];
  }
};

TEST_F(DesktopNewsTest, ResetsAndInputThePointerCannotSeeAreActivityToldOnce) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  Tick();
  Gap();
  EXPECT_EQ(Tick(), DesktopNews{}) << "a quiet server";
  for (const std::vector<std::string>& act :
       {std::vector<std::string>{"xset", "s", "reset"}, {"xdotool", "click", "4"}}) {
    Gap();
    ASSERT_NO_FATAL_FAILURE(Run(act));
    EXPECT_TRUE(Tick().activity) << act[0] << " " << act[1];
    Gap();
    EXPECT_FALSE(Tick().activity) << act[0] << " " << act[1] << " told twice";
  }
}

// With no cover shown, a tap or a wheel click between two ticks is desktop activity, also
// while another client (a menu) holds the grabs; the key table keeps nothing of it.
TEST_F(DesktopNewsTest, TapsAndWheelClicksAreActivityNotHeldKeys) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  Tick();
  const std::vector<std::string> acts[] = {
      {"xdotool", "key", "c"}, {"xdotool", "click", "4"}, {"xdotool", "click", "5"}};
  for (const bool grabbed : {false, true}) {
    if (grabbed) {
      Window root = DefaultRootWindow(probe);
      ASSERT_EQ(XGrabKeyboard(probe, root, False, GrabModeAsync, GrabModeAsync, CurrentTime),
                GrabSuccess);
      ASSERT_EQ(XGrabPointer(probe, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                             None, None, CurrentTime),
                GrabSuccess);
      XSync(probe, False);
    }
    for (const auto& act : acts) {
      Gap();
      ASSERT_NO_FATAL_FAILURE(Run(act));
      EXPECT_TRUE(Tick().activity) << act[1] << " " << act[2] << " grabbed " << grabbed;
      std::array<uint8_t, 256> table{};
      host->KeyTable(table);
      EXPECT_EQ(std::count(table.begin(), table.end(), 0), 256)
          << act[1] << " " << act[2] << " grabbed " << grabbed;
    }
  }
}

TEST_F(DesktopNewsTest, TheDesktopsCommandBlanksTheServersTimeoutDoesNot) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  // The server's own saver after a second of quiet: not forced, no news.
  ASSERT_NO_FATAL_FAILURE(Run({"xset", "s", "1"}));
  bool blank = false;
  PumpUntil([&] { return (blank |= Tick().blank); }, 2500);
  EXPECT_FALSE(blank) << "the server's own timeout blanked";
  ASSERT_NO_FATAL_FAILURE(Run({"xset", "s", "activate"}));
  EXPECT_TRUE(PumpUntil([&] { return (blank |= Tick().blank); }));
  EXPECT_FALSE(Tick().blank) << "told twice";
}

// The command is told when it comes, without waiting for a look at the news: a program can
// blank at once. The server's own timeout tells nothing.
TEST_F(DesktopNewsTest, TheDesktopsCommandIsToldWhenItComes) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  ASSERT_NO_FATAL_FAILURE(Run({"xset", "s", "1"}));
  Pump(2000);
  EXPECT_EQ(rec.Count(Event::Asked), 0) << "the server's own timeout asked";
  ASSERT_NO_FATAL_FAILURE(Run({"xset", "s", "activate"}));
  EXPECT_TRUE(PumpUntil([&] { return rec.Count(Event::Asked) > 0; }));
  EXPECT_TRUE(host->TakeDesktopNews().blank);
}

}  // namespace
}  // namespace x11test
