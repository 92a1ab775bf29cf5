// SPDX-License-Identifier: MIT
// The monitors from RandR: the whole screen while the server tells of nothing else, and what
// `xrandr --setmonitor` makes of the screen, in PM coordinates, kept current from the server's
// notices while the host waits.
#include "x11/host_fixture.h"

#include <algorithm>
#include <vector>

namespace x11test {
namespace {

class MonitorsTest : public HostTest {
 protected:
  std::vector<Rect> Monitors() {
    auto m = host->Monitors();
    return {m.begin(), m.end()};
  }
  bool Xrandr(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"xrandr"};
    argv.insert(argv.end(), args.begin(), args.end());
    return server->Run(argv).status == 0;
  }
};

TEST_F(MonitorsTest, SetByHandThenGoneAgain) {
  ASSERT_NO_FATAL_FAILURE(Start(false, {3200, 1080}));
  EXPECT_EQ(Monitors(), (std::vector<Rect>{{0, 0, 3200, 1080}}));
  // 1920x1080 beside 1280x1024, tops in line; the left one takes Xvfb's output (whose own
  // monitor, over the whole screen, would stay beside them otherwise).
  ASSERT_TRUE(Xrandr({"--setmonitor", "left", "1920/508x1080/286+0+0", "screen"}));
  ASSERT_TRUE(Xrandr({"--setmonitor", "right", "1280/338x1024/270+1920+0", "none"}));
  const std::vector<Rect> two = {{0, 0, 1920, 1080}, {1920, 56, 1280, 1024}};
  EXPECT_TRUE(PumpUntil([&] {
    auto m = Monitors();
    std::sort(m.begin(), m.end(), [](const Rect& a, const Rect& b) { return a.x < b.x; });
    return m == two;
  })) << Monitors().size();
  ASSERT_TRUE(Xrandr({"--delmonitor", "right"}));
  EXPECT_TRUE(PumpUntil([&] { return Monitors() == std::vector<Rect>{{0, 0, 1920, 1080}}; }));
}

// Shrunk past its one output, Xvfb turns the output off and tells of no monitor at all: the
// screen is the one monitor, at its new size.
TEST_F(MonitorsTest, NoMonitorToldIsTheWholeScreen) {
  ASSERT_NO_FATAL_FAILURE(Start(false, {1600, 1000}));
  server->Run({"xrandr", "--fb", "1280x800"});
  EXPECT_TRUE(PumpUntil([&] { return Monitors() == std::vector<Rect>{{0, 0, 1280, 800}}; }));
}

}  // namespace
}  // namespace x11test
