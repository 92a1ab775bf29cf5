// SPDX-License-Identifier: MIT
// The desktop changes size under the running program (a monitor plugged in or out, a new
// resolution): the corner test measures the desktop as it is at the tick, and the blank window
// covers the new desktop.
#include <gtest/gtest.h>

#include "support/app_run.h"

namespace {

using pm::host::Point;
using pm::host::Rect;
using pm::host::Size;
using pm::host::WindowId;
using pm::host::WindowKind;
using pm::host::headless::HeadlessHost;
using R = std::vector<ULONG>;
const ULONG T = WM_TIMER, S = UM_START_BLANKING, Z = UM_RESET_IDLE;

WindowId CoverWindow(HeadlessHost& h) {
  for (WindowId id : h.Windows())
    if (h.Find(id)->spec.kind == WindowKind::Cover) return id;
  return 0;
}

struct Change {
  const char* label;
  Size from, to;
  Point outside;  // in the corner of the old desktop's size, not of the new one's
  Point corner;   // in the new desktop's upper-right corner
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.label; }

class DesktopSize : public ::testing::TestWithParam<Change> {};

TEST_P(DesktopSize, TheCornerIsTheNewDesktopsAtTheNextTick) {
  const Change& c = GetParam();
  test::AppRun app(c.from);
  app.host.PlacePointer({100, 100});
  app.host
      .Then("the upper-right corner",
            [&](HeadlessHost& h) {
              Settings.activationCorner = ID_CORNER_UPPER_RIGHT;
              h.SetScreenSize(c.to);
              h.PlacePointer(c.outside);
              app.Take();
            })
      .Pass(1000)
      .Then("the old corner's place does not blank",
            [&](HeadlessHost& h) {
              EXPECT_EQ(app.Take(), (R{T, Z}));  // the pointer moved: no more
              EXPECT_EQ(IdleState.blanked, 0u);
              EXPECT_EQ(IdleState.desktopRect.xRight, c.to.cx);
              EXPECT_EQ(IdleState.desktopRect.yTop, c.to.cy);
              h.PlacePointer(c.corner);
            })
      .Pass(1000)
      .Then("the new corner does, and the blank window covers the new desktop",
            [&](HeadlessHost& h) {
              EXPECT_EQ(app.Take(), (R{T, S}));
              ASSERT_EQ(IdleState.blanked, 1u);
              const WindowId cover = CoverWindow(h);
              ASSERT_NE(cover, 0u);
              EXPECT_EQ(h.Find(cover)->outer, (Rect{0, 0, c.to.cx, c.to.cy}));
              h.RequestQuit(pm::host::QuitReason::Signal);
            });
  EXPECT_EQ(app.Run(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopSize,
    ::testing::Values(
        // Grown: the old corner would lie inside the new desktop.
        Change{"Grown", {1024, 768}, {1920, 1080}, {1200, 900}, {1919, 1079}},
        // Shrunk: the old corner would lie beyond the new desktop, out of the pointer's reach.
        Change{"Shrunk", {1600, 1000}, {1280, 800}, {640, 400}, {1279, 799}}),
    [](const auto& info) { return std::string(info.param.label); });

// An X server keeps the pointer where it is, counted from the top of the screen, when the screen
// changes size: in PM's coordinates, counted from the bottom, it seems to move. That is no
// user's move, and a blanking goes on through it, as waiting goes on.
TEST(DesktopResized, IsNoMoveOfThePointer) {
  test::AppRun app({1920, 1080});
  auto& h = app.host;
  h.PlacePointer({500, 600});
  h.Then("blanking asked for", [&](HeadlessHost& h) { h.AskBlank(true); })
      .Pass(1000)
      .Then("blanked; the screen shrinks under the resting pointer",
            [&](HeadlessHost& h) {
              ASSERT_EQ(IdleState.blanked, 1u);
              h.SetScreenSize({1280, 800});
              h.PlacePointer({500, 600 - (1080 - 800)});
            })
      .Pass(1000)
      .Then("still blanked; it grows again",
            [&](HeadlessHost& h) {
              EXPECT_EQ(IdleState.blanked, 1u);
              h.SetScreenSize({1920, 1080});
              h.PlacePointer({500, 600});
            })
      .Pass(1000)
      .Then("still blanked; a real move ends it",
            [&](HeadlessHost& h) {
              EXPECT_EQ(IdleState.blanked, 1u);
              h.PlacePointer({700, 600});
            })
      .Pass(1000)
      .Then("ended", [&](HeadlessHost& h) {
        EXPECT_EQ(IdleState.blanked, 0u);
        h.RequestQuit(pm::host::QuitReason::Signal);
      });
  EXPECT_EQ(app.Run(), 0);
}

}  // namespace
