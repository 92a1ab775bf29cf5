// SPDX-License-Identifier: MIT
// The queue's retrieval order, timers and WM_QUIT, driven through the public API.
#include <gtest/gtest.h>

#include <vector>

#include "support/pm_session.h"

namespace {

// Drives a message loop on a scripted clock and compares the order in which one window receives
// its messages. RecordProc writes what it gets through g_seen into the fixture's seen vector, and
// the tests read that vector after the loop. SetUp therefore aims g_seen before the window exists
// and TearDown clears it. Time moves just as the tests tell the host, through Pass, Then or
// SetClock, so tick counts are exact.
std::vector<test::Seen>* g_seen = nullptr;

MRESULT EXPENTRY RecordProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Creation, sizing, showing and painting messages are left out so that exact counts, such as
  // five after five posts, do not depend on how the window comes up.
  if (g_seen && msg != WM_CREATE && msg != WM_DESTROY && msg != WM_SIZE && msg != WM_PAINT &&
      msg != WM_SHOW)
    g_seen->push_back({hwnd, msg, LONGFROMMP(mp1), LONGFROMMP(mp2)});
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class Queue : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen = &seen;
    WinRegisterClass(s.hab, "Rec", RecordProc, 0, 0);
    hwnd = WinCreateWindow(HWND_DESKTOP, "Rec", "r", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP, 1,
                           nullptr, nullptr);
    ASSERT_NE(hwnd, NULLHANDLE);
  }
  // seen is declared after s and so is destroyed before it; with g_seen null, a message sent while
  // the session goes down cannot reach the dead vector.
  void TearDown() override { g_seen = nullptr; }

  // Runs the loop until WM_QUIT; returns the messages dispatched.
  void Loop() {
    QMSG q;
    while (WinGetMsg(s.hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(s.hab, &q);
  }

  test::PmSession s;
  std::vector<test::Seen> seen;
  HWND hwnd = NULLHANDLE;
};

TEST_F(Queue, PostedMessagesArriveInOrderThenQuitEndsTheLoop) {
  for (ULONG i = 1; i <= 5; ++i) WinPostMsg(hwnd, WM_USER + i, MPFROMLONG(i), nullptr);
  WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr);
  WinPostMsg(hwnd, WM_USER + 99, nullptr, nullptr);  // behind WM_QUIT: not reached
  Loop();
  ASSERT_EQ(seen.size(), 5u);
  for (ULONG i = 0; i < 5; ++i) EXPECT_EQ(seen[i].msg, WM_USER + 1 + i);
}

TEST_F(Queue, TimerWaitsWhilePostedMessagesWait) {
  ASSERT_NE(WinStartTimer(s.hab, hwnd, 7, 1000), 0u);
  // A message posted before the first tick is handled before it; a message posted by a tick is
  // handled before the next tick.
  WinPostMsg(hwnd, WM_USER + 1, nullptr, nullptr);
  int ticks = 0;
  QMSG q;
  // 3500 ms hold three whole periods, at 1000, 2000 and 3000; the remaining 500 bring no fourth
  // tick.
  s.host.Pass(3500);
  while (WinGetMsg(s.hab, &q, NULLHANDLE, 0, 0)) {
    if (q.msg == WM_TIMER) {
      ++ticks;
      WinPostMsg(hwnd, WM_USER + 10 + ticks, nullptr, nullptr);
      WinPostMsg(hwnd, WM_USER + 20 + ticks, nullptr, nullptr);
    }
    WinDispatchMsg(s.hab, &q);
  }
  std::vector<ULONG> msgs;
  for (const auto& m : seen) msgs.push_back(m.msg);
  const std::vector<ULONG> want{WM_USER + 1,  WM_TIMER,     WM_USER + 11, WM_USER + 21,
                                WM_TIMER,     WM_USER + 12, WM_USER + 22, WM_TIMER,
                                WM_USER + 13, WM_USER + 23};
  EXPECT_EQ(msgs, want);
  EXPECT_EQ(seen[1].mp1, 7u);
}

TEST_F(Queue, PostedMessagesGoBeforeAnOverdueTimer) {
  ASSERT_NE(WinStartTimer(s.hab, hwnd, 1, 1000), 0u);
  s.host.Pass(1000);
  QMSG q;
  int ticks = 0;
  while (WinGetMsg(s.hab, &q, NULLHANDLE, 0, 0)) {
    // ++ticks runs for WM_TIMER alone, and the clock leaps just on the first, or each tick would
    // make another one overdue.
    if (q.msg == WM_TIMER && ++ticks == 1) {
      // While this tick is handled its requests are posted and the next tick falls due.
      WinPostMsg(hwnd, WM_USER + 1, nullptr, nullptr);
      WinPostMsg(hwnd, WM_USER + 2, nullptr, nullptr);
      s.host.SetClock(s.host.NowMs() + 5000);
    }
    WinDispatchMsg(s.hab, &q);
  }
  std::vector<ULONG> msgs;
  for (const auto& m : seen) msgs.push_back(m.msg);
  ASSERT_GE(msgs.size(), 4u);
  EXPECT_EQ(msgs[0], static_cast<ULONG>(WM_TIMER));
  EXPECT_EQ(msgs[1], WM_USER + 1u);
  EXPECT_EQ(msgs[2], WM_USER + 2u);
  EXPECT_EQ(msgs[3], static_cast<ULONG>(WM_TIMER));
}

TEST_F(Queue, LateTimerFiresOnceAndReloadsFromNow) {
  ASSERT_NE(WinStartTimer(s.hab, hwnd, 1, 1000), 0u);
  // After the leap one tick is due; reloading from the clock's new value puts the next one 1000 ms
  // on, beyond the 900 that follow.
  s.host.Then("ten periods go by unseen", [](auto& h) { h.SetClock(h.NowMs() + 10000); });
  s.host.Pass(900);
  Loop();
  int ticks = 0;
  for (const auto& m : seen) ticks += m.msg == WM_TIMER;
  EXPECT_EQ(ticks, 1);
}

TEST_F(Queue, OneTickPerPeriodWhenTimePassesGradually) {
  ASSERT_NE(WinStartTimer(s.hab, hwnd, 1, 1000), 0u);
  s.host.Pass(5500);
  Loop();
  int ticks = 0;
  for (const auto& m : seen) ticks += m.msg == WM_TIMER;
  EXPECT_EQ(ticks, 5);
}

TEST_F(Queue, SentMessagesRunAtOnceOnTheCallersStack) {
  WinPostMsg(hwnd, WM_USER + 1, nullptr, nullptr);
  WinSendMsg(hwnd, WM_USER + 2, nullptr, nullptr);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].msg, WM_USER + 2u);
}

TEST_F(Queue, TimerTableHasALimitAndRestartingAnIdReusesItsSlot) {
  for (size_t i = 0; i < pm::core::kMaxTimers; ++i)
    ASSERT_NE(WinStartTimer(s.hab, hwnd, 100 + i, 1000), 0u) << i;
  EXPECT_EQ(WinStartTimer(s.hab, hwnd, 999, 1000), 0u);
  EXPECT_NE(WinStartTimer(s.hab, hwnd, 100, 500), 0u);  // restart of a known id
  // Stopping id 100 frees one slot of the full table, which lets the refused id 999 in.
  EXPECT_TRUE(WinStopTimer(s.hab, hwnd, 100));
  EXPECT_NE(WinStartTimer(s.hab, hwnd, 999, 1000), 0u);
}

TEST_F(Queue, ClockWrapsAndTimersKeepTicking) {
  // The clock starts 1501 ms short of wrapping to 0: the ticks fall at +1000, +2000 and +3000, the
  // last two past the wrap, and after 3200 ms it reads 1699.
  s.host.SetClock(0xFFFFFFFFu - 1500);
  ASSERT_NE(WinStartTimer(s.hab, hwnd, 1, 1000), 0u);
  s.host.Pass(3200);
  Loop();
  int ticks = 0;
  for (const auto& m : seen) ticks += m.msg == WM_TIMER;
  EXPECT_EQ(ticks, 3);
  EXPECT_LT(WinGetCurrentTime(s.hab), 2000u);
}

TEST_F(Queue, MessagesToADestroyedWindowAreDropped) {
  WinPostMsg(hwnd, WM_USER + 1, nullptr, nullptr);
  WinStartTimer(s.hab, hwnd, 1, 10);
  WinDestroyWindow(hwnd);
  s.host.Pass(100);
  Loop();
  EXPECT_TRUE(seen.empty());
}

TEST_F(Queue, CloseByDefaultPostsQuit) {
  WinPostMsg(hwnd, WM_CLOSE, nullptr, nullptr);
  QMSG q;
  ASSERT_TRUE(WinGetMsg(s.hab, &q, NULLHANDLE, 0, 0));
  WinDispatchMsg(s.hab, &q);
  // WinGetMsg returns FALSE for WM_QUIT but still fills q, so the message can be checked.
  EXPECT_FALSE(WinGetMsg(s.hab, &q, NULLHANDLE, 0, 0));
  EXPECT_EQ(q.msg, static_cast<ULONG>(WM_QUIT));
}

}  // namespace
