// SPDX-License-Identifier: MIT
// Two monitors of unequal size, tops in line (1920x1080 beside 1280x1024 on a 3200x1080
// screen, made with `xrandr --setmonitor`): the desktop's lower-right corner lies on neither,
// where a real server never lets the pointer go, and the activation corner is taken at the
// right monitor's lower-right corner instead. Xvfb keeps the pointer on no monitor: the test
// puts it where a real server would keep it.
#include <algorithm>
#include <fstream>

#include "e2e_fixture.h"

namespace e2e {
namespace {

class MonitorsOnX : public Desktop {
 protected:
  MonitorsOnX() {
    screenWidth = 3200;
    screenHeight = 1080;
  }
};

TEST_F(MonitorsOnX, TheUnreachableLowerRightCornerIsTheRightMonitorsAndTheCoverTheWholeDesktop) {
  {
    std::ofstream ini(dir + "/Noctra.INI");
    ini << "[\"Tarvo's Noctra!\"]\n\"Activation Corner\" = <E0 00 00 00>\n";  // lower right
  }
  // The left monitor takes Xvfb's one output, whose own monitor over the whole screen would
  // otherwise stay beside the two.
  ASSERT_EQ(
      server->Run({"xrandr", "--setmonitor", "left", "1920/508x1080/286+0+0", "screen"}).status, 0);
  ASSERT_EQ(
      server->Run({"xrandr", "--setmonitor", "right", "1280/338x1024/270+1920+0", "none"}).status,
      0);
  StartApp();
  Move(1000, 500);
  // The right monitor's lower-right pixel.
  Move(3199, 1023);
  ASSERT_TRUE(WaitFor([&] { return Cover() != 0; })) << "the right monitor's corner did not blank";
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(dpy, Cover(), &a));
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(a.y, 0);
  EXPECT_EQ(a.width, 3200);
  EXPECT_EQ(a.height, 1080);
  Move(1000, 500);
  EXPECT_TRUE(WaitFor([&] { return Cover() == 0; }));

  // The monitors change under the running program: with the right one gone, the lower right
  // of the left one, the one monitor left, is the corner, and the right one's is none.
  ASSERT_EQ(server->Run({"xrandr", "--delmonitor", "right"}).status, 0);
  Move(1919, 1079);
  ASSERT_TRUE(WaitFor([&] { return Cover() != 0; })) << "the left monitor's corner did not blank";
  Move(1000, 500);
  ASSERT_TRUE(WaitFor([&] { return Cover() == 0; }));
  Move(3199, 1023);
  ASSERT_TRUE(WaitTicks(3));
  EXPECT_EQ(Cover(), 0u) << "the corner of a monitor that is gone";
}

// Twenty monitors in a row, 160 wide and 1080 high, the last one 1024 high: more than the
// program's table holds, and the lower-right corner is taken at the last one's corner.
TEST_F(MonitorsOnX, TwentyMonitorsKeepTheRuleOfTheNearestMonitor) {
  {
    std::ofstream ini(dir + "/Noctra.INI");
    ini << "[\"Tarvo's Noctra!\"]\n\"Activation Corner\" = <E0 00 00 00>\n";  // lower right
  }
  for (int i = 0; i < 20; i++) {
    const std::string geometry = "160/42x" + std::string(i < 19 ? "1080/286" : "1024/270") + "+" +
                                 std::to_string(i * 160) + "+0";
    ASSERT_EQ(server
                  ->Run({"xrandr", "--setmonitor", "m" + std::to_string(i), geometry,
                         i == 0 ? "screen" : "none"})
                  .status,
              0);
  }
  const std::string listed = server->Run({"xrandr", "--listactivemonitors"}).out;
  ASSERT_EQ(std::count(listed.begin(), listed.end(), '\n'), 21) << listed;
  StartApp();
  Move(1000, 500);
  Move(3199, 1023);  // the last monitor's lower-right pixel
  ASSERT_TRUE(WaitFor([&] { return Cover() != 0; })) << "the last monitor's corner did not blank";
  Move(1000, 500);
  EXPECT_TRUE(WaitFor([&] { return Cover() == 0; }));
}

// A display of two X screens, the program on the second: the pointer in the first one's lower
// left is in none of the second's corners, whatever its place there; in the second's it is.
class TwoScreensOnX : public Desktop {
 protected:
  TwoScreensOnX() {
    windowManager = false;
    screens = 2;
    appScreen = 1;
  }
  void MoveOn(int screen, int x, int y) {
    server->Xdotool(
        {"mousemove", "--screen", std::to_string(screen), std::to_string(x), std::to_string(y)});
  }
};

TEST_F(TwoScreensOnX, ThePointerIsInTheCornerOnlyOnTheProgramsScreen) {
  StartApp();
  MoveOn(1, 500, 400);
  MoveOn(0, 0, 767);  // the first screen's lower-left pixel
  ASSERT_TRUE(WaitTicks(3));
  EXPECT_EQ(Cover(), 0u) << "the other screen's corner blanked the program's";
  MoveOn(1, 0, 767);
  ASSERT_TRUE(WaitFor([&] { return Cover() != 0; })) << "its own screen's corner did not blank";
  // Off to the other screen, into the place of the corner there: out of this one's corner.
  MoveOn(0, 0, 767);
  EXPECT_TRUE(WaitFor([&] { return Cover() == 0; }));
}

}  // namespace
}  // namespace e2e
