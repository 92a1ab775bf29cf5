// SPDX-License-Identifier: MIT
// The monitors from RandR: the whole screen while the server tells of nothing else, and what
// `xrandr --setmonitor` makes of the screen, in PM coordinates, kept current from the server's
// notices while the host waits.
#include "x11/host_fixture.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "host/x11/x11_native.h"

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

// A change of the screen comes as a burst of notices (the screen, the CRTC, the output, the
// root's configure). Taking them in asks the server nothing; the monitors are read once, at
// the next read, and are then the new ones.
TEST_F(MonitorsTest, ABurstOfNoticesIsReadOnceAtTheNextRead) {
  ASSERT_NO_FATAL_FAILURE(Start(false, {1600, 1000}));
  ASSERT_EQ(Monitors(), (std::vector<Rect>{{0, 0, 1600, 1000}}));
  auto* c = static_cast<xcb_connection_t*>(pm::host::x11::NativeConnectionOf(*host));
  // The requests the host made between two of these (one of its own each).
  auto sequence = [&] {
    const auto cookie = xcb_get_input_focus(c);
    std::free(xcb_get_input_focus_reply(c, cookie, nullptr));
    return cookie.sequence;
  };
  for (const char* fb : {"1280x800", "1600x1000", "1280x800"}) {
    SCOPED_TRACE(fb);
    const unsigned before = sequence();
    server->Run({"xrandr", "--fb", fb});
    const Size want = fb[1] == '2' ? Size{1280, 800} : Size{1600, 1000};
    ASSERT_TRUE(PumpUntil([&] { return host->ScreenSize() == want; }));
    Pump(200);  // the rest of the burst
    EXPECT_EQ(sequence() - before, 1u) << "requests while the notices came";
    const unsigned read = sequence();
    EXPECT_EQ(Monitors(), (std::vector<Rect>{{0, 0, want.cx, want.cy}}));
    EXPECT_EQ(sequence() - read, 2u) << "requests for the read: one GetMonitors";
    const unsigned again = sequence();
    Monitors();
    EXPECT_EQ(sequence() - again, 1u) << "read again without a notice";
  }
}

}  // namespace
}  // namespace x11test
