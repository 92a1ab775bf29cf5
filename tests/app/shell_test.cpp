// SPDX-License-Identifier: MIT
// Start-up, the main window and the ways out, through the whole program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/context.h"
#include "support/app_run.h"

namespace {

using pm::host::WindowId;
using pm::host::headless::HeadlessHost;

// Runs the whole program on a headless host and checks the main window's look, a fresh start for
// each run, and the ways to end. Steps queued with Then and Pass execute inside Run, while the
// windows exist; results needed afterwards are captured in locals. MainWindow finds the frame by
// its exact title and gives 0 when there is none, so tests check for 0 before relying on the id.
// The onDestroy hook observes the order of shutdown, which can't be seen once Run has returned.
WindowId MainWindow(HeadlessHost& h) {
  for (WindowId id : h.Windows())
    if (h.Find(id)->title == "Tarvo's Noctra!") return id;
  return 0;
}

TEST(Shell, MainWindowAt450By200WhereTheShellPutItPaleGreyInside) {
  test::AppRun app;
  app.host.Then("look", [](HeadlessHost& h) {
    const WindowId id = MainWindow(h);
    ASSERT_NE(id, 0u);
    const auto* w = h.Find(id);
    EXPECT_TRUE(w->visible);
    EXPECT_EQ(w->outer.cx, 450);
    EXPECT_EQ(w->outer.cy, 200);
    // Fails only if both coordinates are 100; either one alone may be.
    EXPECT_FALSE(w->outer.x == 100 && w->outer.y == 100);
    EXPECT_TRUE(w->spec.decor.titleBar && w->spec.decor.sysMenu && w->spec.decor.minButton &&
                w->spec.decor.maxButton && w->spec.decor.dlgBorder && w->spec.decor.taskList);
    EXPECT_FALSE(w->spec.decor.sizeBorder);
    const auto& c = w->content;
    // The client fills the content below the menu bar, pale grey all over but for the slider,
    // which has ink of its own.
    RECTL client;
    // A window's own rectangle starts at 0,0 in the lower left, so xRight and yTop are the
    // client's width and height.
    WinQueryWindowRect(WinWindowFromID(hwndMainFrame, FID_CLIENT), &client);
    EXPECT_EQ(client.xRight, c.cx());
    EXPECT_LT(client.yTop, c.cy());
    // An empty client would let the pixel loops count nothing and the grey check pass as 0 == 0.
    ASSERT_GT(client.xRight * client.yTop, 0);
    POINTL at{0, 0};
    // The slider's origin is mapped to the frame, then the frame's insets are taken off to reach
    // the coordinates of the content image. A slider at 50,50 in the client covers x 50 to 399 and
    // y 50 to 99 there.
    WinMapWindowPoints(hwndSlider, hwndMainFrame, &at, 1);
    const auto& in = pm::core::Ctx()->windows.Get(hwndMainFrame)->insets;
    const RECTL slider{at.x - in.left, at.y - in.bottom, at.x - in.left + 350,
                       at.y - in.bottom + 50};
    int grey = 0, outside = 0, ink = 0;
    for (int y = 0; y < client.yTop; ++y) {
      for (int x = 0; x < client.xRight; ++x) {
        const bool mine =
            x >= slider.xLeft && x < slider.xRight && y >= slider.yBottom && y < slider.yTop;
        if (mine) {
          ink += c.At(x, y) != 0xFFCCCCCCu;
        } else {
          ++outside;
          grey += c.At(x, y) == 0xFFCCCCCCu;
        }
      }
    }
    // Equal counts mean that each pixel outside the slider is grey. The ink count does the
    // opposite inside it, proving that something was drawn.
    EXPECT_EQ(grey, outside);
    EXPECT_GT(ink, 500);
    if (const char* dir = std::getenv("NOCTRA_SHOTS")) h.SavePng(std::string(dir) + "/main.png");
  });
  EXPECT_EQ(app.Run(), 0);
}

// A program started again in the same process starts from nothing: its window lands where the
// first run's did, not one cascade step on.
TEST(Shell, EachRunInOneProcessStartsAlike) {
  std::vector<pm::host::Rect> places;
  for (int run = 0; run < 2; ++run) {
    test::AppRun app;
    app.host.Then("look", [&](HeadlessHost& h) {
      ASSERT_NE(MainWindow(h), 0u);
      places.push_back(h.Find(MainWindow(h))->outer);
      EXPECT_EQ(IdleState.blanked, 0u);
      EXPECT_EQ(Settings.waitMinutes, 5);
      // Set after the checks, so the second pass would find 9 instead of 5 if a run inherited the
      // settings of the one before.
      Settings.waitMinutes = 9;
      Settings.activationCorner = ID_CORNER_UPPER_RIGHT;
    });
    EXPECT_EQ(app.Run(), 0);
    std::filesystem::remove(app.dir / "Noctra.INI");  // the next run starts without a profile
  }
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[0], places[1]);
}

// A plain function pointer, so each way must be a lambda without captures and finds its window
// through the host it is given.
struct Way {
  const char* name;
  void (*end)(HeadlessHost&);
};

void PrintTo(const Way& w, std::ostream* os) { *os << w.name; }

class WaysOut : public ::testing::TestWithParam<Way> {};

// Gives an empty string when the file doesn't exist, which lets a test compare the text before and
// after without a special case.
std::string ProfileText(const std::filesystem::path& dir) {
  std::ifstream f(dir / "Noctra.INI");
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST_P(WaysOut, SaveTheSettingsStopTheTimerFirstAndExitZero) {
  test::AppRun app;
  // Both flags start as true, the failing value, so the test can't pass if the frame's destruction
  // is never seen.
  bool timerRanAtFrameEnd = true;
  bool queueGoneAtFrameEnd = true;
  WindowId main = 0;
  app.host.onDestroy = [&](WindowId id) {
    // The id stays 0 until the "find" step has run; windows destroyed before that, and others
    // later, are ignored.
    if (id != main) return;
    timerRanAtFrameEnd = false;
    for (const auto& t : pm::core::Ctx()->timers) timerRanAtFrameEnd |= t.used;
    queueGoneAtFrameEnd = pm::core::Ctx()->hmq == NULLHANDLE;
  };
  app.host.Then("find", [&](HeadlessHost& h) { main = MainWindow(h); })
      .Pass(1500)
      .Then("change, then end", [&](HeadlessHost& h) {
        // Values no default has, so only a save can have put them in the file.
        test::AppRun::SetWait(17);
        Settings.activationCorner = ID_CORNER_UPPER_RIGHT;
        Settings.minimizeOnLoad = 1;
        GetParam().end(h);
      });
  EXPECT_EQ(app.Run(), 0);
  EXPECT_NE(main, 0u);
  EXPECT_FALSE(timerRanAtFrameEnd) << "the timer still ran when the frame went";
  EXPECT_FALSE(queueGoneAtFrameEnd) << "the queue went before the frame";
  // The text shows the stored form: 17 is hex 11, written as an escape, and the upper right corner
  // is 223, DF in the low byte.
  const std::string ini = ProfileText(app.dir);
  EXPECT_NE(ini.find("\"Minimize On Load\" = \"TRUE\""), std::string::npos) << ini;
  EXPECT_NE(ini.find("\"Activation Corner\" = <DF 00 00 00>"), std::string::npos) << ini;
  EXPECT_NE(ini.find("\"Time To Wait\" = \"\\x11\""), std::string::npos) << ini;
  // No step left over means the change step really ran before the program ended.
  EXPECT_EQ(app.host.StepsLeft(), 0u);
}

TEST(Shell, DestroyNeitherSavesNorQuits) {
  test::AppRun app;
  std::string before;
  app.host
      .Then("destroy message",
            [&](HeadlessHost&) {
              before = ProfileText(app.dir);
              Settings.waitMinutes = 33;
              // Sent straight to the client as a message; the window itself is not destroyed, so
              // the program has to keep running.
              WinSendMsg(WinWindowFromID(hwndMainFrame, FID_CLIENT), WM_DESTROY, nullptr, nullptr);
            })
      .Pass(1500)
      .Then("still running, nothing written", [&](HeadlessHost&) {
        // No save has happened yet, so both texts are empty unless the message caused one.
        EXPECT_EQ(ProfileText(app.dir), before);
        Settings.waitMinutes = 5;
      });
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.host.StepsLeft(), 0u) << "the loop ended early";
}

// The title bar acts on the window, the other three are quit requests to the host, yet all must
// save and shut down in the same order.
INSTANTIATE_TEST_SUITE_P(
    All, WaysOut,
    ::testing::Values(
        Way{"CloseFromTheTitleBar", [](HeadlessHost& h) { h.RequestClose(MainWindow(h)); }},
        Way{"Signal", [](HeadlessHost& h) { h.RequestQuit(pm::host::QuitReason::Signal); }},
        Way{"SessionEnd", [](HeadlessHost& h) { h.RequestQuit(pm::host::QuitReason::SessionEnd); }},
        Way{"DisplayLost",
            [](HeadlessHost& h) { h.RequestQuit(pm::host::QuitReason::DisplayLost); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Shell, CommandLineAndEnvironmentDoNotMatter) {
  // The entry point takes no arguments; a profile elsewhere than the current directory is not
  // read.
  test::AppRun app;
  ::setenv("NOCTRA_INI", "/nonexistent", 1);
  EXPECT_EQ(app.Run(), 0);
  // The profile appears in the run's own directory although the variable names another path.
  EXPECT_TRUE(std::filesystem::exists(app.dir / "Noctra.INI"));
}

}  // namespace

namespace {

TEST(Shell, NoTimerMeansOneMessageBoxThenAnOrderlyEnd) {
  test::AppRun app;
  pm::core::OnContextCreated([](pm::core::Context& c) {
    // Marks every timer slot as used, so the program finds none free when it starts its own. The
    // hook has to be set before Run.
    for (auto& t : c.timers) t = {true, NULLHANDLE, 9999, 1000, 1000};
  });
  int boxes = 0;
  WindowId box = 0;
  app.host.Then("the box", [&](HeadlessHost& h) {
    for (WindowId id : h.Windows()) {
      if (h.Find(id)->title == "Tarvo's Noctra! Error . . .") {
        ++boxes;
        box = id;
      }
    }
    ASSERT_EQ(boxes, 1);
    // Its owner, the main window, takes no input meanwhile.
    EXPECT_FALSE(h.Find(MainWindow(h))->enabled);
    if (const char* dir = std::getenv("NOCTRA_SHOTS"))
      h.SavePng(std::string(dir) + "/timer-box.png");
    // Enter answers the box; until then the program waits in it and can't go on to its end.
    h.Key({VK_ENTER, 0, 28, false, false});
    h.Key({VK_ENTER, 0, 28, true, false});
  });
  std::vector<std::string> gone;
  app.host.onDestroy = [&](WindowId id) {
    // Child windows are skipped, which leaves the order of the two frames alone in the list.
    if (app.host.Find(id)->spec.kind == pm::host::WindowKind::Frame)
      gone.push_back(app.host.Find(id)->title);
  };
  EXPECT_EQ(app.Run(), 0);
  // The hook outlives this test's AppRun; left in place it would take the timers from later tests
  // too.
  pm::core::OnContextCreated(nullptr);
  EXPECT_EQ(boxes, 1);
  // The box went first, then the frame; nothing was left.
  EXPECT_EQ(gone, (std::vector<std::string>{"Tarvo's Noctra! Error . . .", "Tarvo's Noctra!"}));
  EXPECT_TRUE(app.host.Windows().empty());
}

}  // namespace
