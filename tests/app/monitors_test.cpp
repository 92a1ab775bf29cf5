// SPDX-License-Identifier: MIT
// A desktop of two monitors of unequal size, tops in line (1920x1080 beside 1280x1024): its
// lower-right corner lies on no monitor, out of the pointer's reach, and is taken at the right
// monitor's lower-right corner; the blank window still covers the whole desktop. The monitors
// are read at every tick from the layer (DeskQueryMonitors), which keeps them without asking
// the display.
#include <gtest/gtest.h>

#include <pm/desk_monitors.h>

#include "support/app_run.h"

namespace {

using pm::host::Rect;
using pm::host::WindowId;
using pm::host::WindowKind;
using pm::host::headless::HeadlessHost;
using R = std::vector<ULONG>;
const ULONG T = WM_TIMER, S = UM_START_BLANKING, X = UM_STOP_BLANKING, Z = UM_RESET_IDLE;

WindowId CoverWindow(HeadlessHost& h) {
  for (WindowId id : h.Windows())
    if (h.Find(id)->spec.kind == WindowKind::Cover) return id;
  return 0;
}

const std::vector<Rect> kTopsInLine = {{0, 0, 1920, 1080}, {1920, 56, 1280, 1024}};
const std::vector<Rect> kBottomsInLine = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};

TEST(Monitors, TheUnreachableLowerRightIsTakenAtTheRightMonitorsCorner) {
  test::AppRun app({3200, 1080});
  app.host.SetMonitors(kTopsInLine);
  app.host.PlacePointer({1000, 500});
  app.host
      .Then("the lower right, at the right monitor's last pixel",
            [&](HeadlessHost& h) {
              Settings.activationCorner = ID_CORNER_LOWER_RIGHT;
              h.PlacePointer({3199, 56});
              app.Take();
            })
      .Pass(1000)
      .Then("blanked over the whole desktop",
            [&](HeadlessHost& h) {
              EXPECT_EQ(app.Take(), (R{T, S}));
              ASSERT_EQ(IdleState.blanked, 1u);
              EXPECT_EQ(IdleState.cMonitors, 2u);
              EXPECT_EQ(IdleState.monitors[1].yBottom, 56);
              EXPECT_EQ(IdleState.monitors[1].xRight, 3200);
              const WindowId cover = CoverWindow(h);
              ASSERT_NE(cover, 0u);
              EXPECT_EQ(h.Find(cover)->outer, (Rect{0, 0, 3200, 1080}));
              h.PlacePointer({3196, 60});
            })
      .Pass(1000)
      .Then("a move inside the taken corner keeps it",
            [&](HeadlessHost& h) {
              EXPECT_EQ(app.Take(), (R{T}));
              h.PlacePointer({3194, 60});
            })
      .Pass(1000)
      .Then("out of it ends it",
            [&](HeadlessHost& h) {
              EXPECT_EQ(app.Take(), (R{T, X}));
              EXPECT_EQ(IdleState.blanked, 0u);
              // The monitors change under the running program: bottoms in line now, so the
              // lower right lies on the right monitor and is the desktop's own again.
              h.SetMonitors(kBottomsInLine);
              h.PlacePointer({3199, 56});
            })
      .Pass(1000)
      .Then("the old place is no corner any more",
            [&](HeadlessHost& h) {
              EXPECT_EQ(app.Take(), (R{T, Z}));
              EXPECT_EQ(IdleState.blanked, 0u);
              h.PlacePointer({3199, 0});
            })
      .Pass(1000)
      .Then("the desktop's own corner is", [&](HeadlessHost& h) {
        EXPECT_EQ(app.Take(), (R{T, S}));
        h.RequestQuit(pm::host::QuitReason::Signal);
      });
  EXPECT_EQ(app.Run(), 0);
}

// Twenty monitors in a row, 160 wide, the last one shorter (1024 high, tops in line): more than
// the tick's table holds, and the one the lower-right corner is taken at comes last.
std::vector<Rect> TwentyInARow() {
  std::vector<Rect> m;
  for (int i = 0; i < 19; i++) m.push_back({i * 160, 0, 160, 1080});
  m.push_back({3040, 56, 160, 1024});
  return m;
}

TEST(Monitors, TwentyKeepTheRuleOfTheNearestMonitor) {
  test::AppRun app({3200, 1080});
  app.host.SetMonitors(TwentyInARow());
  app.host.PlacePointer({1000, 500});
  app.host
      .Then("the lower right, at the last monitor's last pixel",
            [&](HeadlessHost& h) {
              Settings.activationCorner = ID_CORNER_LOWER_RIGHT;
              h.PlacePointer({3199, 56});
              app.Take();
            })
      .Pass(1000)
      .Then("blanked", [&](HeadlessHost& h) {
        EXPECT_EQ(app.Take(), (R{T, S}));
        EXPECT_EQ(IdleState.blanked, 1u);
        h.RequestQuit(pm::host::QuitReason::Signal);
      });
  EXPECT_EQ(app.Run(), 0);
}

TEST(Monitors, TheLayerTellsTheMonitorsOrTheWholeDesktop) {
  test::AppRun app({3200, 1080});
  app.host.Then("none scripted", [](HeadlessHost& h) {
    RECTL r[4] = {};
    EXPECT_EQ(DeskQueryMonitors(hab + 1, 0, r, 4), 0u) << "another anchor block";
    ASSERT_EQ(DeskQueryMonitors(hab, 0, r, 4), 1u);
    EXPECT_EQ(r[0].xLeft, 0);
    EXPECT_EQ(r[0].yBottom, 0);
    EXPECT_EQ(r[0].xRight, 3200);
    EXPECT_EQ(r[0].yTop, 1080);
    h.SetMonitors(kTopsInLine);
  });
  app.host.Then("two, and no more copied than asked for", [](HeadlessHost& h) {
    RECTL r[2] = {{-1, -1, -1, -1}, {-1, -1, -1, -1}};
    EXPECT_EQ(DeskQueryMonitors(hab, 0, r, 1), 2u);
    EXPECT_EQ(r[0].xRight, 1920);
    EXPECT_EQ(r[1].xLeft, -1);
    // From the second on: copied to the table's start.
    EXPECT_EQ(DeskQueryMonitors(hab, 1, r + 1, 1), 2u);
    EXPECT_EQ(r[1].xLeft, 1920);
    r[1].xLeft = -1;
    EXPECT_EQ(DeskQueryMonitors(hab, 2, r + 1, 1), 2u) << "past the last";
    EXPECT_EQ(r[1].xLeft, -1);
    EXPECT_EQ(DeskQueryMonitors(hab, 0, nullptr, 0), 2u);
    EXPECT_EQ(DeskQueryMonitors(hab, 0, r, 2), 2u);
    EXPECT_EQ(r[1].xLeft, 1920);
    EXPECT_EQ(r[1].yBottom, 56);
    EXPECT_EQ(r[1].xRight, 3200);
    EXPECT_EQ(r[1].yTop, 1080);
    h.RequestQuit(pm::host::QuitReason::Signal);
  });
  EXPECT_EQ(app.Run(), 0);
  RECTL r{};
  EXPECT_EQ(DeskQueryMonitors(hab, 0, &r, 1), 0u) << "without the layer running";
}

}  // namespace
