// SPDX-License-Identifier: MIT
// What the core paints after what the host reports of a frame: the part the host says is
// exposed, once for a burst of reports; the whole frame for a new size, show state or
// decorations; nothing for a move, whose content the display keeps. And the look at the pointer
// that window changes call for comes after their paints, unless input waits.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/context.h"
#include "support/pm_session.h"

namespace {

using pm::host::HostEvents;
using pm::host::Insets;
using pm::host::Rect;
using pm::host::ShowState;
using pm::host::WindowId;

struct Told {
  ULONG msg;
  RECTL paint;            // WM_PAINT: the rectangle WinBeginPaint handed out
  uint64_t pointerReads;  // the host's pointer reads when it came
};

std::vector<Told> g_told;
test::PmSession* g_session = nullptr;

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT: {
      RECTL r{};
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
      WinFillRect(hps, &r, CLR_PALEGRAY);
      WinEndPaint(hps);
      g_told.push_back({msg, r, g_session->host.pointerReads()});
      return nullptr;
    }
    case WM_MOUSEMOVE:
    case WM_CHAR:
      g_told.push_back({msg, {}, g_session->host.pointerReads()});
      break;
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A child of the client, blue where it paints.
MRESULT EXPENTRY ChildProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  RECTL r{};
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
  WinFillRect(hps, &r, CLR_BLUE);
  WinEndPaint(hps);
  return nullptr;
}

class Repaint : public ::testing::Test {
 protected:
  void SetUp() override {
    g_session = &s;
    WinRegisterClass(s.hab, "Client", ClientProc, 0, 0);
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER | FCF_TASKLIST;
    frame =
        WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "Client", "Title", 0, NULLHANDLE, 201, &client);
    ASSERT_NE(frame, NULLHANDLE);
    WinSetWindowPos(frame, NULLHANDLE, 100, 100, 400, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    id = s.host.Windows().back();
    WinRegisterClass(s.hab, "Child", ChildProc, 0, 0);
    child = WinCreateWindow(client, "Child", nullptr, WS_VISIBLE, 50, 50, 20, 20, client, HWND_TOP,
                            1, nullptr, nullptr);
    ASSERT_NE(child, NULLHANDLE);
    Pump();  // the first paint
    g_told.clear();
  }
  void TearDown() override { g_session = nullptr; }

  // Runs the queue until it waits with nothing left to do.
  void Pump() {
    QMSG q;
    s.host.Then("stop", [](auto&) { WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr); });
    while (WinGetMsg(s.hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(s.hab, &q);
  }
  std::vector<Told> Paints() const {
    std::vector<Told> p;
    for (const Told& t : g_told)
      if (t.msg == WM_PAINT) p.push_back(t);
    return p;
  }

  test::PmSession s;
  HWND frame = NULLHANDLE, client = NULLHANDLE, child = NULLHANDLE;
  WindowId id = 0;
};

TEST_F(Repaint, TheHostsReportsArePaintedAsFarAsTheyChangedWhatTheFrameShows) {
  const auto* hw = s.host.Find(id);
  ASSERT_NE(hw, nullptr);
  const Rect outer = hw->outer;
  const Insets in = hw->insets;
  const LONG cx = outer.cx - in.left - in.right;
  const LONG cy = outer.cy - in.top - in.bottom;
  const RECTL whole{0, 0, cx, cy};
  const RECTL none{};
  struct Case {
    const char* what;
    std::function<void(HostEvents&)> tell;
    RECTL painted;  // the client's one paint; none: no paint at all
  };
  const Case cases[] = {
      {"moved by the window manager",
       [&](HostEvents& e) {
         e.Configured(id, {outer.x + 40, outer.y - 30, outer.cx, outer.cy}, in, ShowState::Normal);
       },
       none},
      {"told again where it is (the screen's height changed under it)",
       [&](HostEvents& e) { e.Configured(id, outer, in, ShowState::Normal); }, none},
      {"a part exposed",
       [&](HostEvents& e) {
         e.Exposed(id, {10, 20, 30, 40});
       },
       {10, 20, 40, 60}},
      {"a part exposed, then moved",
       [&](HostEvents& e) {
         e.Exposed(id, {10, 20, 30, 40});
         e.Configured(id, {outer.x + 5, outer.y, outer.cx, outer.cy}, in, ShowState::Normal);
       },
       {10, 20, 40, 60}},
      {"two parts exposed in one burst",
       [&](HostEvents& e) {
         e.Exposed(id, {10, 20, 30, 40});
         e.Exposed(id, {100, 5, 20, 10});
       },
       {10, 5, 120, 60}},
      {"resized",
       [&](HostEvents& e) {
         e.Configured(id, {outer.x, outer.y, outer.cx + 20, outer.cy}, in, ShowState::Normal);
       },
       {0, 0, cx + 20, cy}},
      {"new decorations",
       [&](HostEvents& e) {
         e.Configured(id, outer, {in.left, in.right, in.top, in.bottom + 4}, ShowState::Normal);
       },
       {0, 0, cx, cy - 4}},
      {"restored after it was minimised",
       [&](HostEvents& e) {
         e.Configured(id, outer, in, ShowState::Minimized);
         e.Configured(id, outer, in, ShowState::Normal);
       },
       whole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Back to where the frame started, painted.
    s.host.Then("back",
                [&](auto&) { pm::core::Ctx()->Configured(id, outer, in, ShowState::Normal); });
    Pump();
    g_told.clear();
    s.host.Then(c.what, [&](auto&) { c.tell(*pm::core::Ctx()); });
    Pump();
    const auto paints = Paints();
    if (c.painted.xRight == 0) {
      EXPECT_TRUE(paints.empty()) << paints.size() << " paints";
      continue;
    }
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(paints[0].paint.xLeft, c.painted.xLeft);
    EXPECT_EQ(paints[0].paint.yBottom, c.painted.yBottom);
    EXPECT_EQ(paints[0].paint.xRight, c.painted.xRight);
    EXPECT_EQ(paints[0].paint.yTop, c.painted.yTop);
  }
}

// Two parts exposed apart are painted as one rectangle around both; the client fills all of it,
// so the child between the parts, which neither touches, is painted again too.
TEST_F(Repaint, AChildBetweenTwoExposedPartsIsPaintedAgain) {
  const auto& content = s.host.Find(id)->content;
  const pm::host::Argb blue = content.At(60, 65);
  const pm::host::Argb grey = content.At(30, 30);
  ASSERT_NE(blue, grey);
  s.host.Then("two parts exposed", [&](auto&) {
    pm::core::Ctx()->Exposed(id, {10, 20, 30, 40});
    pm::core::Ctx()->Exposed(id, {100, 5, 20, 10});
  });
  Pump();
  EXPECT_EQ(content.At(60, 55), blue) << "the client's paint covered the child";
  EXPECT_EQ(content.At(60, 65), blue);
  EXPECT_EQ(content.At(30, 30), grey);
}

// A size change under the resting pointer paints the frame and tells the window under the
// pointer of it. With nothing else to do the pointer is looked at after the paints, so the
// display takes them with that one question; a key that waits goes first, and the move before
// the paints, as input goes before paint.
TEST_F(Repaint, ThePointerIsLookedAtAfterThePaintsUnlessInputWaits) {
  const auto* hw = s.host.Find(id);
  ASSERT_NE(hw, nullptr);
  s.host.PlacePointer({hw->outer.x + hw->outer.cx / 2, hw->outer.y + hw->outer.cy / 2});
  WinSetFocus(HWND_DESKTOP, client);
  struct Case {
    bool keyWaits;
    std::vector<ULONG> told;
  };
  const Case cases[] = {
      {false, {WM_PAINT, WM_MOUSEMOVE}},
      {true, {WM_CHAR, WM_MOUSEMOVE, WM_PAINT}},
  };
  LONG width = 400;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyWaits ? "a key waits" : "no input waits");
    g_told.clear();
    const uint64_t reads = s.host.pointerReads();
    width += 10;
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, width, 200, SWP_SIZE);
    if (c.keyWaits) {
      pm::host::KeyEvent k;
      k.ch = 'a';
      s.host.Key(k);
    }
    Pump();
    std::vector<ULONG> told;
    for (const Told& t : g_told) told.push_back(t.msg);
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(s.host.pointerReads() - reads, 1u) << "one look at the pointer";
    for (const Told& t : g_told) {
      if (t.msg == WM_PAINT && !c.keyWaits) {
        EXPECT_EQ(t.pointerReads, reads) << "the pointer was looked at before the paint";
      }
    }
  }
}

}  // namespace
