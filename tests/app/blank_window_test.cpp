// SPDX-License-Identifier: MIT
// The blank window through the whole program: it covers the desktop, black, active, with no
// pointer to be seen, and a key at it ends blanking.
#include <gtest/gtest.h>

#include "core/context.h"
#include "support/app_run.h"

namespace {

using pm::host::KeyEvent;
using pm::host::WindowId;
using pm::host::WindowKind;
using pm::host::headless::HeadlessHost;
using R = std::vector<ULONG>;

WindowId CoverWindow(HeadlessHost& h) {
  for (WindowId id : h.Windows())
    if (h.Find(id)->spec.kind == WindowKind::Cover) return id;
  return 0;
}

TEST(BlankWindow, CornerBlanksTheWholeDesktopBlackWithAnInvisiblePointer) {
  test::AppRun app;
  app.host.PlacePointer({500, 400});
  uint64_t reads = 0;
  app.host
      .Then("corner",
            [&](auto& h) {
              h.PlacePointer({0, 0});
              reads = h.pointerReads();
            })
      .Pass(1000)
      .Then(
          "blank",
          [&](HeadlessHost& h) {
            // The tick's sample, then one look at what lies under the pointer once the window
            // stands, not one for each step of making it.
            EXPECT_EQ(h.pointerReads() - reads, 2u);
            ASSERT_EQ(IdleState.blanked, 1u);
            ASSERT_NE(IdleState.hwndBlankFrame, NULLHANDLE);
            const WindowId id = CoverWindow(h);
            ASSERT_NE(id, 0u);
            const auto* w = h.Find(id);
            EXPECT_EQ(h.Active(), id);
            EXPECT_EQ(h.Windows().back(), id);
            EXPECT_EQ(w->outer, (pm::host::Rect{0, 0, 1024, 768}));
            EXPECT_TRUE(w->visible);
            EXPECT_TRUE(w->title.empty());
            EXPECT_FALSE(w->spec.decor.titleBar || w->spec.decor.taskList || w->spec.decor.border);
            // The pointer was set over it as soon as it appeared under the pointer.
            EXPECT_GE(w->cursorSets, 1);
            h.MovePointer({3, 2});
          })
      .Then("after a move", [](HeadlessHost& h) {
        const auto* w = h.Find(CoverWindow(h));
        ASSERT_EQ(w->cursor.size(), 32u * 32u);
        for (auto px : w->cursor) ASSERT_EQ(px >> 24, 0u) << "a visible pointer pixel";
        const auto shot = h.Screenshot();
        for (int y = 0; y < 768; y += 3)
          for (int x = 0; x < 1024; x += 3) ASSERT_EQ(shot.At(x, y), 0xFF000000u) << x << "," << y;
        if (const char* dir = std::getenv("NOCTRA_SHOTS"))
          h.SavePng(std::string(dir) + "/blank.png");
      });
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.host.StepsLeft(), 0u);
}

class KeyAtBlankWindow : public ::testing::TestWithParam<LONG> {};

TEST_P(KeyAtBlankWindow, EndsEveryBlankingAndLaterCharsDoNoHarm) {
  test::AppRun app;
  app.host.PlacePointer({1023, 767});
  app.host.Then("as if loaded", [](HeadlessHost&) {
    Settings.waitMinutes = GetParam();
    WinSendMsg(hwndSlider, SLM_SETSLIDERINFO,
               MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), MPFROMSHORT(GetParam()));
    Settings.activationCorner = ID_CORNER_UPPER_RIGHT;
  });
  for (int round = 0; round < 3; ++round) {
    app.host.Pass(1000)
        .Then("blanked",
              [&app, round](HeadlessHost& h) {
                EXPECT_EQ(IdleState.blanked, 1u) << round;
                EXPECT_NE(CoverWindow(h), 0u);
                app.Take();
                h.Key({VK_SPACE, ' ', 57, false, false});
              })
        .Then("the key went down",
              [&](HeadlessHost& h) {
                EXPECT_EQ(app.Take(), R{UM_STOP_BLANKING});
                EXPECT_EQ(IdleState.blanked, 0u);
                EXPECT_EQ(IdleState.hwndBlankFrame, NULLHANDLE);
                EXPECT_EQ(CoverWindow(h), 0u);
                // The rest of the press: its repeats and release, and the stop requests they post
                // when they reach the blank window before it is gone.
                h.Key({VK_SPACE, ' ', 57, false, true});
                h.Key({VK_SPACE, ' ', 57, true, false});
                WinPostMsg(hwndControl, UM_STOP_BLANKING, 0, 0);
                WinPostMsg(hwndControl, UM_STOP_BLANKING, 0, 0);
              })
        .Then("later stops change nothing", [&](HeadlessHost& h) {
          EXPECT_EQ(app.Take(), (R{UM_STOP_BLANKING, UM_STOP_BLANKING}));
          EXPECT_EQ(IdleState.blanked, 0u);
          EXPECT_EQ(IdleState.idleAccumMs, 0u);
          EXPECT_EQ(CoverWindow(h), 0u);
          h.SetKeyState(VK_SPACE, 0);
        });
  }
  EXPECT_EQ(app.Run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Waits, KeyAtBlankWindow, ::testing::Values(5, 0));

// The blank window holds the pointer, so its moves are seen at once: each has the idle monitor
// look then (its own rule, the tick's), and the first one out of the corner ends blanking
// before the next second, as a key does. Moves inside the corner and a pointer at rest there
// keep it black; the notice that the window came under the resting pointer is no move.
TEST(BlankWindow, AMoveOutOfTheCornerEndsBlankingAtOnceMovesInsideDoNot) {
  test::AppRun app;
  app.host.PlacePointer({500, 400});
  uint32_t movedAt = 0;
  app.host
      .Then("corner",
            [&](HeadlessHost& h) {
              app.Take();
              h.PlacePointer({0, 0});
            })
      .Pass(1000)
      .Then("blanked by the tick alone; a move inside the corner",
            [&](HeadlessHost& h) {
              EXPECT_EQ(app.Take(), (R{WM_TIMER, UM_START_BLANKING}));
              ASSERT_EQ(IdleState.blanked, 1u);
              ASSERT_NE(CoverWindow(h), 0u);
              h.MovePointer({4, 3});
            })
      .Then("looked at once, still black",
            [&](HeadlessHost&) {
              EXPECT_EQ(app.Take(), R{WM_TIMER});
              EXPECT_EQ(IdleState.blanked, 1u);
              EXPECT_EQ(IdleState.lastPointerPos.x, 4);
              EXPECT_EQ(IdleState.lastPointerPos.y, 3);
            })
      .Pass(2000)
      .Then("resting in the corner: black through the ticks; out of the corner",
            [&](HeadlessHost& h) {
              EXPECT_EQ(app.Take(), (R{WM_TIMER, WM_TIMER}));
              EXPECT_EQ(IdleState.blanked, 1u);
              movedAt = h.NowMs() + 300;
            })
      .Pass(300)
      .Then("the move",
            [](HeadlessHost& h) {
              h.MovePointer({300, 300});
            })
      .Then("the desktop is back before the next tick", [&](HeadlessHost& h) {
        EXPECT_EQ(app.Take(), (R{WM_TIMER, UM_STOP_BLANKING}));
        EXPECT_EQ(IdleState.blanked, 0u);
        EXPECT_EQ(CoverWindow(h), 0u);
        EXPECT_EQ(h.NowMs(), movedAt);
      });
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.host.StepsLeft(), 0u);
}

TEST(BlankWindow, NoWindowToBeHadLeavesBlankedUntilAMoveOrAKey) {
  test::AppRun app;
  app.host.PlacePointer({0, 0});
  app.host.Then("no more windows", [](HeadlessHost& h) { h.refuseWindows = true; })
      .Pass(1000)
      .Then("blanked without a window",
            [&](HeadlessHost& h) {
              EXPECT_EQ(IdleState.blanked, 1u);
              EXPECT_EQ(IdleState.hwndBlankFrame, NULLHANDLE);
              EXPECT_EQ(CoverWindow(h), 0u);
              h.PlacePointer({400, 300});
              app.Take();
            })
      .Pass(1000)
      .Then("a move ends it",
            [&](HeadlessHost& h) {
              EXPECT_EQ(app.Take(), (R{WM_TIMER, UM_STOP_BLANKING}));
              EXPECT_EQ(IdleState.blanked, 0u);
              h.PlacePointer({0, 0});
            })
      .Pass(1000)
      .Then("blanked again, still without a window",
            [&](HeadlessHost& h) {
              EXPECT_EQ(app.Take(), (R{WM_TIMER, UM_START_BLANKING}));
              EXPECT_EQ(IdleState.blanked, 1u);
              h.SetKeyState(0x41, 0x80);
            })
      .Pass(1000)
      .Then("a held key ends it", [&](HeadlessHost& h) {
        EXPECT_EQ(app.Take(), (R{WM_TIMER, UM_RESET_IDLE, UM_STOP_BLANKING}));
        EXPECT_EQ(IdleState.blanked, 0u);
        h.SetKeyState(0x41, 0);
        h.refuseWindows = false;
        h.PlacePointer({300, 300});
      });
  EXPECT_EQ(app.Run(), 0);
}

}  // namespace
