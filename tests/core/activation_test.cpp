// SPDX-License-Identifier: MIT
// Where the keys go when the active window goes: back to the frame that was active before it,
// with the focus on the window that had it there, when that frame can still take them.
#include <gtest/gtest.h>

#include <vector>

#include "core/context.h"
#include "support/pm_session.h"

namespace {

std::vector<test::Seen> g_seen;

MRESULT EXPENTRY RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  g_seen.push_back({hwnd, msg, LONGFROMMP(mp1), LONGFROMMP(mp2)});
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// How the second top-level window goes.
enum class Gone { Destroyed, Hidden };

void Remove(HWND hwnd, Gone how) {
  if (how == Gone::Destroyed) {
    WinDestroyWindow(hwnd);
  } else {
    WinShowWindow(hwnd, FALSE);
  }
}

class Activation : public ::testing::Test {
 public:
  void SetUp() override {
    WinRegisterClass(s.hab, "Rec", RecordingProc, 0, 0);
    Build();
  }
  // The frame with a client and a field in it that has the focus.
  void Build() {
    g_seen.clear();
    frame = Frame(FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_SHELLPOSITION | FCF_TASKLIST,
                  &client);
    field = WinCreateWindow(client, "Rec", "", WS_VISIBLE | WS_TABSTOP, 10, 10, 50, 20, client,
                            HWND_TOP, 7, nullptr, nullptr);
    ASSERT_NE(field, NULLHANDLE);
    WinSetFocus(HWND_DESKTOP, field);
  }
  // A visible standard window; made visible, it is the active one.
  HWND Frame(ULONG fcf, HWND* clientOut) {
    const HWND f =
        WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "Rec", "", 0, NULLHANDLE, 0, clientOut);
    EXPECT_NE(f, NULLHANDLE);
    return f;
  }
  // A window without decorations (as the blank window is) that takes the keys.
  HWND Cover() {
    HWND coverClient = NULLHANDLE;
    const HWND cover = Frame(FCF_SHELLPOSITION, &coverClient);
    WinSetActiveWindow(HWND_DESKTOP, coverClient);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), cover);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), coverClient);
    return cover;
  }
  pm::host::WindowId HostOf(HWND hwnd) { return pm::core::Ctx()->windows.Get(hwnd)->hostWindow; }
  bool GotFocus(HWND hwnd) {
    for (const auto& m : g_seen)
      if (m.hwnd == hwnd && m.msg == WM_SETFOCUS && m.mp2) return true;
    return false;
  }

  test::PmSession s;
  HWND frame = NULLHANDLE, client = NULLHANDLE, field = NULLHANDLE;
};

struct Meanwhile {
  const char* name;
  void (*act)(Activation&);
  bool back;        // the frame is active again
  bool onTheField;  // with the focus on the field (else on its client)
};

const Meanwhile kMeanwhile[] = {
    {"nothing", [](Activation&) {}, true, true},
    {"the field destroyed", [](Activation& t) { WinDestroyWindow(t.field); }, true, false},
    {"the field hidden", [](Activation& t) { WinShowWindow(t.field, FALSE); }, true, false},
    {"the field disabled", [](Activation& t) { WinEnableWindow(t.field, FALSE); }, true, false},
    {"the frame destroyed", [](Activation& t) { WinDestroyWindow(t.frame); }, false, false},
    {"the frame hidden", [](Activation& t) { WinShowWindow(t.frame, FALSE); }, false, false},
    {"the frame disabled", [](Activation& t) { WinEnableWindow(t.frame, FALSE); }, false, false},
    {"the frame minimised",
     [](Activation& t) { WinSetWindowPos(t.frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE); }, false,
     false},
};

TEST_F(Activation, TheFrameActiveBeforeTakesTheKeysBackWhenItCan) {
  for (const Gone how : {Gone::Destroyed, Gone::Hidden}) {
    for (const Meanwhile& m : kMeanwhile) {
      // A fresh frame for every case.
      WinDestroyWindow(frame);
      Build();
      const char* gone = how == Gone::Destroyed ? "destroyed" : "hidden";
      SCOPED_TRACE(testing::Message() << m.name << ", cover " << gone);
      const HWND cover = Cover();
      m.act(*this);
      g_seen.clear();
      Remove(cover, how);
      if (m.back) {
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
        EXPECT_EQ(s.host.Active(), HostOf(frame));
        const HWND focus = m.onTheField ? field : client;
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), focus);
        EXPECT_TRUE(GotFocus(focus));
      } else if (how == Gone::Destroyed) {
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), NULLHANDLE);
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), NULLHANDLE);
      } else {
        // Nothing to go back to: the hidden window stays the active one, as before.
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), cover);
      }
      if (WinIsWindow(s.hab, cover)) WinDestroyWindow(cover);
    }
  }
}

// Each window goes back to the one it followed, however many came in between.
TEST_F(Activation, AChainOfWindowsUnwindsInTurn) {
  HWND secondClient = NULLHANDLE;
  const HWND second = Frame(FCF_TITLEBAR | FCF_SHELLPOSITION, &secondClient);
  ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP), second);
  const HWND cover = Cover();
  WinDestroyWindow(cover);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), second);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), secondClient);
  WinDestroyWindow(second);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), field);
}

// A window that another activates while the active one goes (from its WM_DESTROY, or its
// WM_SHOW as it is hidden) keeps the keys.
HWND g_passTo = NULLHANDLE;
PFNWP g_frameProc = nullptr;

MRESULT EXPENTRY PassesTheKeys(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_DESTROY || (msg == WM_SHOW && !SHORT1FROMMP(mp1)))
    WinSetActiveWindow(HWND_DESKTOP, g_passTo);
  return g_frameProc(hwnd, msg, mp1, mp2);
}

TEST_F(Activation, AWindowActivatedWhileTheActiveOneGoesKeepsTheKeys) {
  for (const Gone how : {Gone::Destroyed, Gone::Hidden}) {
    SCOPED_TRACE(how == Gone::Destroyed ? "destroyed" : "hidden");
    HWND otherClient = NULLHANDLE;
    const HWND other = Frame(FCF_TITLEBAR | FCF_SHELLPOSITION, &otherClient);
    WinSetActiveWindow(HWND_DESKTOP, field);
    const HWND cover = Cover();
    g_passTo = other;
    g_frameProc = WinSubclassWindow(cover, PassesTheKeys);
    Remove(cover, how);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), other);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), otherClient);
    WinDestroyWindow(cover);
    WinDestroyWindow(other);
  }
}

}  // namespace
