// SPDX-License-Identifier: MIT
// The screen changes size under the running program (RandR on Xvfb): the activation corner is
// the new screen's, and the blank window covers the new screen.
#include <fstream>

#include "e2e_fixture.h"

namespace e2e {
namespace {

class DesktopSizeOnX : public Desktop {
 protected:
  DesktopSizeOnX() {
    screenWidth = 1600;
    screenHeight = 1000;
  }
};

TEST_F(DesktopSizeOnX, AfterTheScreenShrinksTheNewUpperRightCornerBlanksAndItsMiddleDoesNot) {
  {
    std::ofstream ini(dir + "/Noctra.INI");
    ini << "[\"Tarvo's Noctra!\"]\n\"Activation Corner\" = <DF 00 00 00>\n";  // upper right
  }
  StartApp();
  // Xvfb shrinks the screen and says that its one output cannot follow; the root's size counts.
  server->Run({"xrandr", "--fb", "1280x800"});
  int width = 0, height = 0;
  RootSize(width, height);
  ASSERT_EQ(width, 1280);
  ASSERT_EQ(height, 800);

  Move(640, 400);
  ASSERT_TRUE(WaitTicks(3));
  EXPECT_EQ(Cover(), 0u) << "the middle of the screen blanked it";

  Move(1278, 1);
  ASSERT_TRUE(WaitFor([&] { return Cover() != 0; })) << "the new screen's corner did not blank";
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(dpy, Cover(), &a));
  EXPECT_EQ(a.width, 1280);
  EXPECT_EQ(a.height, 800);

  Move(640, 400);
  EXPECT_TRUE(WaitFor([&] { return Cover() == 0; }));
}

// The server keeps a resting pointer where it is when the screen changes size; the program
// must not take that for a move and end the blanking.
TEST_F(DesktopSizeOnX, AResizeUnderAnAskedForBlankingLeavesTheScreenBlank) {
  StartApp();
  Move(600, 400);  // inside the screen before and after: the server does not move it
  ASSERT_TRUE(WaitTicks(2));
  server->Run({"xset", "s", "activate"});
  ASSERT_TRUE(WaitFor([&] { return Cover() != 0; })) << "xset s activate did not blank";

  server->Run({"xrandr", "--fb", "1280x800"});
  int width = 0, height = 0;
  RootSize(width, height);
  ASSERT_EQ(height, 800);
  ASSERT_TRUE(WaitTicks(3));
  EXPECT_NE(Cover(), 0u) << "the screen's new size ended the blanking";

  Move(700, 400);
  EXPECT_TRUE(WaitFor([&] { return Cover() == 0; })) << "a real move did not end it";
}

}  // namespace
}  // namespace e2e
