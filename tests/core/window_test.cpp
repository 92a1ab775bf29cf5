// SPDX-License-Identifier: MIT
// Frames, window positions, sizes and painting on the headless desktop.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "core/context.h"
#include "support/pm_session.h"

namespace {

// Drives a standard frame and its client through sizing, maximising, painting, closing and
// destruction, then compares what the public queries say with what the headless host holds.
// ClientProc records the messages of client windows in g_seen, and Count reads them back, so tests
// clear the vector just before the step whose messages they count. Steps queued with Then play
// while the message loop runs, and Pump queues a quit behind them to end it.
std::vector<test::Seen> g_seen;

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  g_seen.push_back({hwnd, msg, LONGFROMMP(mp1), LONGFROMMP(mp2)});
  if (msg == WM_PAINT) {
    test::PaintPaleGrey(hwnd);
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

ULONG Count(ULONG msg) {
  ULONG n = 0;
  for (const auto& m : g_seen) n += m.msg == msg;
  return n;
}

class Frames : public ::testing::Test {
 protected:
  void SetUp() override {
    // The vector is global and keeps the last test's messages; it is cleared ahead of the
    // creation, whose WM_CREATE one test expects in front.
    g_seen.clear();
    WinRegisterClass(s.hab, "Client", ClientProc, 0, 0);
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_MAXBUTTON | FCF_DLGBORDER |
                FCF_SHELLPOSITION | FCF_TASKLIST;
    frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "Client", "Title", 0, NULLHANDLE,
                               201, &client);
    ASSERT_NE(frame, NULLHANDLE);
    ASSERT_NE(client, NULLHANDLE);
  }
  void Pump() {
    // The quit goes behind the steps queued so far, so they are played before WinGetMsg returns
    // FALSE.
    s.host.Then("end", [](auto& h) { h.RequestQuit(pm::host::QuitReason::Signal); });
    QMSG q;
    while (WinGetMsg(s.hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(s.hab, &q);
  }
  test::PmSession s;
  HWND frame = NULLHANDLE, client = NULLHANDLE;
};

TEST_F(Frames, ClientIsCreatedInsideTheCallAsTheFramesChild) {
  ASSERT_FALSE(g_seen.empty());
  EXPECT_EQ(g_seen.front().msg, static_cast<ULONG>(WM_CREATE));
  EXPECT_EQ(WinQueryWindow(client, QW_PARENT), frame);
  EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), client);
  EXPECT_EQ(WinQueryWindow(frame, QW_PARENT), HWND_DESKTOP);
}

TEST_F(Frames, SizeAloneKeepsTheShellPositionAndSizesTheClient) {
  const auto* hw = s.host.Find(s.host.Windows().back());
  const pm::host::Rect before = hw->outer;
  g_seen.clear();
  ASSERT_TRUE(WinSetWindowPos(frame, HWND_BOTTOM, 100, 100, 450, 200, SWP_SIZE));
  EXPECT_EQ(hw->outer.x, before.x);
  EXPECT_EQ(hw->outer.y, before.y);
  // Rules out a shell position that happens to equal the 100 passed in, with which the checks
  // above would prove nothing.
  EXPECT_NE(hw->outer.x, 100);
  EXPECT_EQ(hw->outer.cx, 450);
  EXPECT_EQ(hw->outer.cy, 200);
  RECTL r;
  WinQueryWindowRect(client, &r);
  // The client's rectangle starts at its own origin, so xRight and yTop are its width and height:
  // the outer size less the insets.
  EXPECT_EQ(r.xRight, 450 - hw->insets.left - hw->insets.right);
  EXPECT_EQ(r.yTop, 200 - hw->insets.top - hw->insets.bottom);
  ASSERT_EQ(Count(WM_SIZE), 1u);
}

TEST_F(Frames, NewDecorationsAroundTheSameOuterRectangleMoveTheClient) {
  WinSetWindowPos(frame, NULLHANDLE, 0, 0, 450, 200, SWP_SIZE);
  const auto id = s.host.Windows().back();
  s.host.Then("the window manager's frame grows at the bottom", [id](auto& h) {
    const auto* w = h.Find(id);
    pm::host::Insets in = w->insets;
    in.bottom += 5;
    // The core is told directly and the host's own insets stay as they were, which is why the
    // checks below add the 5 themselves. y counts from the bottom, so the client moves up by 5 and
    // loses 5 in height.
    pm::core::Ctx()->Configured(id, w->outer, in, pm::host::ShowState::Normal);
  });
  s.host.Then("look", [&](auto& h) {
    const auto* w = h.Find(id);
    SWP swp;
    WinQueryWindowPos(client, &swp);
    EXPECT_EQ(swp.y, w->insets.bottom + 5);
    EXPECT_EQ(swp.cy, 200 - w->insets.top - w->insets.bottom - 5);
  });
  Pump();
}

TEST_F(Frames, MaximiseAndRestoreResizeTheClient) {
  WinSetWindowPos(frame, NULLHANDLE, 0, 0, 450, 200, SWP_SIZE);
  g_seen.clear();
  WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE);
  RECTL r;
  WinQueryWindowRect(frame, &r);
  EXPECT_EQ(r.xRight, 1024);
  EXPECT_EQ(r.yTop, 768);
  WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
  WinQueryWindowRect(frame, &r);
  EXPECT_EQ(r.xRight, 450);
  // One for growing and one for shrinking back; the frame's 450 by 200 is remembered through the
  // maximised state.
  EXPECT_EQ(Count(WM_SIZE), 2u);
}

TEST_F(Frames, MaximiseAndRestoreByTheUserReachTheClientAsSize) {
  WinSetWindowPos(frame, NULLHANDLE, 0, 0, 450, 200, SWP_SIZE);
  const auto id = s.host.Windows().back();
  g_seen.clear();
  s.host.Then("maximise", [id](auto& h) { h.UserSetState(id, pm::host::ShowState::Maximized); })
      .Then("look", [&](auto& h) {
        RECTL r;
        WinQueryWindowRect(client, &r);
        const auto* w = h.Find(id);
        EXPECT_EQ(r.xRight, 1024 - w->insets.left - w->insets.right);
        EXPECT_EQ(Count(WM_SIZE), 1u);
        EXPECT_TRUE(WinQueryWindowULong(frame, QWL_STYLE) & WS_MAXIMIZED);
        // Restoring from inside this step leaves its WM_SIZE to be counted after Pump, where the
        // total is 2.
        h.UserSetState(id, pm::host::ShowState::Normal);
      });
  Pump();
  EXPECT_EQ(Count(WM_SIZE), 2u);
  RECTL r;
  WinQueryWindowRect(frame, &r);
  EXPECT_EQ(r.xRight, 450);
}

// A window manager tells its decoration sizes after the window is up, with the outer size
// unchanged: what is inside the frame takes the new room.
TEST_F(Frames, DecorationsKnownLaterResizeTheClientInside) {
  WinSetWindowPos(frame, NULLHANDLE, 0, 0, 450, 200, SWP_SIZE);
  const auto id = s.host.Windows().back();
  g_seen.clear();
  s.host.Then("new decorations", [id](auto& h) {
    // Left and right insets come to 10 and the other two to 35, so the client is left with 440 by
    // 165.
    pm::core::Ctx()->Configured(id, h.Find(id)->outer, {5, 5, 30, 5}, pm::host::ShowState::Normal);
  });
  s.host.Then("look", [&](auto&) {
    RECTL r;
    WinQueryWindowRect(client, &r);
    EXPECT_EQ(r.xRight, 450 - 10);
    EXPECT_EQ(r.yTop, 200 - 35);
    EXPECT_EQ(Count(WM_SIZE), 1u);
  });
  Pump();
}

TEST_F(Frames, PaintReachesTheRasterOverTheWholeClient) {
  WinSetWindowPos(frame, NULLHANDLE, 0, 0, 450, 200, SWP_SIZE);
  Pump();
  const auto* hw = s.host.Find(s.host.Windows().back());
  ASSERT_NE(hw, nullptr);
  const auto& c = hw->content;
  // An empty raster would pass the loops below without one comparison.
  ASSERT_GT(c.cx(), 0);
  for (int y = 0; y < c.cy(); y += 7)
    for (int x = 0; x < c.cx(); x += 7) ASSERT_EQ(c.At(x, y), 0xFFCCCCCCu) << x << "," << y;
}

// Whatever a program asks for, a window's rectangle stays inside what a host can represent:
// the size first, then the position; the host hears of the same rectangle.
TEST_F(Frames, RectanglesAreKeptToWhatTheHostCanRepresent) {
  // The size is first brought into 0 to 2 * kL, then the position into -kL to kL less the size.
  // With x = kL and cx = 100 the window is moved to kL - 100; with the full 2 * kL the one place
  // left is -kL.
  constexpr LONG kL = pm::host::kCoordLimit;
  constexpr LONG kMax = std::numeric_limits<LONG>::max(), kMin = std::numeric_limits<LONG>::min();
  const struct {
    LONG x, y, cx, cy;
    pm::host::Rect kept;
  } cases[] = {
      {10, 20, 300, 200, {10, 20, 300, 200}},
      {kMax, kMin, kMax, kMax, {-kL, -kL, 2 * kL, 2 * kL}},
      {kMin, kMax, -5, kMin, {-kL, kL, 0, 0}},
      {kL, kL, 100, 100, {kL - 100, kL - 100, 100, 100}},
      {-40000, 5, 90000, 50, {-kL, 5, 2 * kL, 50}},
  };
  for (const auto& c : cases) {
    for (const HWND h : {frame, client}) {
      WinSetWindowPos(h, NULLHANDLE, c.x, c.y, c.cx, c.cy, SWP_MOVE | SWP_SIZE);
      SWP swp{};
      WinQueryWindowPos(h, &swp);
      EXPECT_EQ((pm::host::Rect{swp.x, swp.y, swp.cx, swp.cy}), c.kept) << c.x << " " << c.cx;
    }
    EXPECT_EQ(s.host.Find(s.host.Windows().back())->outer, c.kept) << c.x << " " << c.cx;
  }
  const HWND made = WinCreateWindow(frame, "Client", "", 0, kMax, kMax, kMax, kMax, NULLHANDLE,
                                    HWND_TOP, 9, nullptr, nullptr);
  SWP swp{};
  WinQueryWindowPos(made, &swp);
  EXPECT_EQ((pm::host::Rect{swp.x, swp.y, swp.cx, swp.cy}),
            (pm::host::Rect{-kL, -kL, 2 * kL, 2 * kL}));
}

TEST_F(Frames, DestroyingTheFrameDestroysTheClient) {
  g_seen.clear();
  ASSERT_TRUE(WinDestroyWindow(frame));
  // g_seen holds the messages of client windows alone, so this one WM_DESTROY is the client's.
  EXPECT_EQ(Count(WM_DESTROY), 1u);
  EXPECT_EQ(WinQueryWindow(client, QW_PARENT), NULLHANDLE);
  EXPECT_TRUE(s.host.Windows().empty());
  EXPECT_FALSE(WinDestroyWindow(frame));
}

TEST_F(Frames, CloseRequestSavesThenClosesTheMainClient) {
  // No quit is queued: WM_CLOSE reaches WinDefWindowProc, which posts the WM_QUIT that ends the
  // loop.
  s.host.Then("close", [](auto& h) { h.RequestClose(h.Windows().back()); });
  QMSG q;
  while (WinGetMsg(s.hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(s.hab, &q);
  std::vector<ULONG> order;
  for (const auto& m : g_seen)
    if (m.msg == WM_SAVEAPPLICATION || m.msg == WM_CLOSE) order.push_back(m.msg);
  EXPECT_EQ(order, (std::vector<ULONG>{WM_SAVEAPPLICATION, WM_CLOSE}));
}

TEST(Watchdog, AScenarioThatNeverEndsIsStoppedNotHung) {
  // The statement runs in a child process, so the death it expects ends that child and not the
  // test program.
  EXPECT_DEATH(
      {
        test::PmSession s;
        s.host.SetWatchdog(50);
        QMSG q;
        for (;;) WinGetMsg(s.hab, &q, NULLHANDLE, 0, 0);  // ignores WM_QUIT
      },
      "watchdog");
}

}  // namespace
