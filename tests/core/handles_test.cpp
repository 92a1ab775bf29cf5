// SPDX-License-Identifier: MIT
// Stale and null handles: every call does nothing and returns FALSE or 0.
#include <gtest/gtest.h>

#include "support/pm_session.h"

namespace {

// Checks that window, timer, paint and queue calls refuse handles that name nothing alive. The
// first test makes a handle stale by destroying its window, then runs one list of calls over the
// stale, the null and a made-up handle, with PmSession keeping the core initialised. The second
// test runs with no session at all.
MRESULT EXPENTRY Plain(HWND h, ULONG m, MPARAM a, MPARAM b) { return WinDefWindowProc(h, m, a, b); }

TEST(Handles, StaleAndNullHandlesAreRefused) {
  test::PmSession s;
  WinRegisterClass(s.hab, "P", Plain, 0, 0);
  HWND stale = WinCreateWindow(HWND_DESKTOP, "P", "", 0, 0, 0, 5, 5, NULLHANDLE, HWND_TOP, 1,
                               nullptr, nullptr);
  ASSERT_TRUE(WinDestroyWindow(stale));
  // The slot is reused by a new window: the old handle must still be refused.
  HWND fresh = WinCreateWindow(HWND_DESKTOP, "P", "", 0, 0, 0, 5, 5, NULLHANDLE, HWND_TOP, 2,
                               nullptr, nullptr);
  ASSERT_NE(fresh, stale);
  for (HWND h : {stale, HWND(NULLHANDLE), HWND(0x7fff1234)}) {
    RECTL r{1, 2, 3, 4};
    EXPECT_FALSE(WinDestroyWindow(h));
    // A null window is a legal target for posting, as the WM_QUIT post in the queue tests shows,
    // so the null pass tries the stale handle again.
    EXPECT_FALSE(WinPostMsg(h == NULLHANDLE ? stale : h, WM_USER, nullptr, nullptr));
    EXPECT_EQ(WinSendMsg(h, WM_USER, nullptr, nullptr), nullptr);
    EXPECT_FALSE(WinQueryWindowRect(h, &r));
    EXPECT_EQ(WinQueryWindow(h, QW_PARENT), NULLHANDLE);
    EXPECT_FALSE(WinSetWindowPos(h, NULLHANDLE, 0, 0, 1, 1, SWP_SIZE));
    EXPECT_EQ(WinStartTimer(s.hab, h == NULLHANDLE ? stale : h, 1, 10), 0u);
    EXPECT_EQ(WinBeginPaint(h, NULLHANDLE, nullptr), NULLHANDLE);
    EXPECT_FALSE(WinSetActiveWindow(HWND_DESKTOP, h));
    EXPECT_EQ(WinWindowFromID(h, 1), NULLHANDLE);
  }
  EXPECT_FALSE(WinEndPaint(NULLHANDLE));
  EXPECT_FALSE(WinFillRect(12345, nullptr, CLR_BLACK));
  EXPECT_FALSE(WinDestroyPointer(NULLHANDLE));
  // fresh is alive, so this refusal comes from the timer id: 42 was not started on it.
  EXPECT_FALSE(WinStopTimer(s.hab, fresh, 42));
  EXPECT_FALSE(WinDestroyMsgQueue(NULLHANDLE));
  EXPECT_FALSE(WinTerminate(s.hab + 1));
}

TEST(Handles, CallsBeforeInitializeOrAfterTerminateDoNothing) {
  QMSG q;
  EXPECT_EQ(WinCreateMsgQueue(1, 0), NULLHANDLE);
  EXPECT_FALSE(WinGetMsg(1, &q, NULLHANDLE, 0, 0));
  EXPECT_FALSE(WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr));
  EXPECT_EQ(WinGetCurrentTime(1), 0u);
  POINTL p;
  EXPECT_FALSE(WinQueryPointerPos(HWND_DESKTOP, &p));
}

}  // namespace
