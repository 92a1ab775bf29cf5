// SPDX-License-Identifier: MIT
// Buttons and statics inside a frame on the headless desktop: notifications to the owner,
// radio groups, the keyboard, text drawing and a few raster checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/context.h"
#include "gpi/font.h"
#include "gpi/text.h"
#include "support/pm_session.h"

namespace {

// Plays clicks and keys against real buttons and statics in a framed client, then checks the
// notifications their owner gets and the pixels they leave. The client is the owner: OwnerProc
// keeps WM_COMMAND and WM_CONTROL in g_seen, which SetUp empties for the next test. Pointer and
// key steps are queued on the host with Then and play once Run turns the message loop, so what
// stands after Run sees their result. Sent messages such as BM_CLICK act at once and need no loop.
std::vector<test::Seen> g_seen;

MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND || msg == WM_CONTROL)
    g_seen.push_back({hwnd, msg, LONGFROMMP(mp1), LONGFROMMP(mp2)});
  if (msg == WM_PAINT) {
    test::PaintErased(hwnd);
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    WinRegisterClass(s.hab, "Owner", OwnerProc, 0, 0);
    ULONG fcf = FCF_TITLEBAR | FCF_DLGBORDER;
    frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "Owner", "Controls", 0, NULLHANDLE,
                               1, &client);
    WinSetWindowPos(frame, NULLHANDLE, 100, 100, 400, 300, SWP_MOVE | SWP_SIZE);
  }

  // The Activation Corner layout, in pixels: group box, four radio buttons, OK.
  void BuildCornerGroup() {
    // No WS_GROUP here: the radio buttons belong to the group the box opens, and the OK button's
    // WS_GROUP closes it.
    const ULONG radio = WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON;
    box = WinCreateWindow(client, WC_STATIC, "Which Corner?", WS_VISIBLE | WS_GROUP | SS_GROUPBOX,
                          14, 54, 140, 76, client, HWND_TOP, 0, nullptr, nullptr);
    // The order sets the indexes in radios. y grows upwards, so 0 is upper left, 1 lower left, 2
    // upper right and 3 lower right, with the ids 222, 221, 223 and 224.
    const struct {
      LONG x, y;
      ULONG id;
    } spots[] = {{44, 90, 222}, {44, 64, 221}, {104, 90, 223}, {104, 64, 224}};
    for (const auto& p : spots) {
      radios.push_back(WinCreateWindow(client, WC_BUTTON, "", radio, p.x, p.y, 28, 20, client,
                                       HWND_TOP, p.id, nullptr, nullptr));
    }
    ok = WinCreateWindow(client, WC_BUTTON, "OK",
                         WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 44, 12,
                         80, 28, client, HWND_TOP, DID_OK, nullptr, nullptr);
    ASSERT_NE(ok, NULLHANDLE);
  }

  // Desktop position of a point inside a window.
  pm::host::Point At(HWND hwnd, LONG x, LONG y) {
    POINTL p{x, y};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
    return {p.x, p.y};
  }
  // The window's rectangle starts at 0,0, so half its right and top edges is the centre: 14,10 for
  // a radio button of 28 by 20.
  pm::host::Point Middle(HWND hwnd) {
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    return At(hwnd, r.xRight / 2, r.yTop / 2);
  }

  // Runs the queue until the scenario so far has been played.
  void Run() {
    s.host.Then("end", [](auto& h) { h.RequestQuit(pm::host::QuitReason::Signal); });
    QMSG q;
    while (WinGetMsg(s.hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(s.hab, &q);
  }

  ULONG Checked(HWND h) { return LONGFROMMR(WinSendMsg(h, BM_QUERYCHECK, nullptr, nullptr)); }

  // Goes from the frame handle through the core's window table to the host window. The frame must
  // still be alive, as the results of both lookups are dereferenced.
  const pm::host::headless::HostWindow& Host() {
    return *s.host.Find(pm::core::Ctx()->windows.Get(frame)->hostWindow);
  }

  test::PmSession s;
  HWND frame = NULLHANDLE, client = NULLHANDLE, box = NULLHANDLE, ok = NULLHANDLE;
  std::vector<HWND> radios;
};

TEST_F(Controls, AutoRadioButtonsClearTheRestOfTheirGroupAndNotify) {
  BuildCornerGroup();
  // Gives the click something to clear. BM_SETCHECK does not notify, so g_seen holds just the two
  // clicks.
  WinSendMsg(radios[1], BM_SETCHECK, MPFROMSHORT(1), nullptr);
  s.host.Then("click upper right", [&](auto& h) { h.Click(Middle(radios[2])); });
  s.host.Then("look", [&](auto&) {
    EXPECT_EQ(Checked(radios[2]), 1u);
    EXPECT_EQ(Checked(radios[1]), 0u);
    // The question goes to radios[0] but is answered for its group: 2 is the checked radio button
    // counted from 0, the group box left out of the count.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(radios[0], BM_QUERYCHECKINDEX, nullptr, nullptr)), 2u);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), radios[2]);
  });
  s.host.Then("click lower right", [&](auto& h) { h.Click(Middle(radios[3])); });
  Run();
  EXPECT_EQ(Checked(radios[3]), 1u);
  for (int i : {0, 1, 2}) EXPECT_EQ(Checked(radios[i]), 0u) << i;
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].msg, static_cast<ULONG>(WM_CONTROL));
  // mp1 packs the notification code in the high word and the button's id in the low one; mp2 is
  // the button's handle.
  EXPECT_EQ(g_seen[0].mp1, (ULONG{BN_CLICKED} << 16) | 223);
  EXPECT_EQ(g_seen[0].mp2, radios[2]);
  EXPECT_EQ(g_seen[1].mp1, (ULONG{BN_CLICKED} << 16) | 224);
}

TEST_F(Controls, CheckStateMessagesReturnThePreviousState) {
  BuildCornerGroup();
  EXPECT_EQ(LONGFROMMR(WinSendMsg(radios[0], BM_SETCHECK, MPFROMSHORT(1), nullptr)), 0u);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(radios[0], BM_SETCHECK, MPFROMSHORT(0), nullptr)), 1u);
  // 0xFFFF says that no button of the group is checked.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(radios[0], BM_QUERYCHECKINDEX, nullptr, nullptr)), 0xFFFFu);
  // BM_SETCHECK alone never clears the others or notifies.
  WinSendMsg(radios[0], BM_SETCHECK, MPFROMSHORT(1), nullptr);
  WinSendMsg(radios[1], BM_SETCHECK, MPFROMSHORT(1), nullptr);
  EXPECT_EQ(Checked(radios[0]), 1u);
  EXPECT_TRUE(g_seen.empty());
  // BM_CLICK acts as a click.
  WinSendMsg(radios[3], BM_CLICK, nullptr, nullptr);
  // Unlike BM_SETCHECK, the click clears the button checked before in the group, and it notifies
  // once.
  EXPECT_EQ(Checked(radios[0]), 0u);
  EXPECT_EQ(Checked(radios[3]), 1u);
  EXPECT_EQ(g_seen.size(), 1u);
}

TEST_F(Controls, CheckBoxesToggleAndPlainOnesLeaveItToTheOwner) {
  HWND autoBox = WinCreateWindow(client, WC_BUTTON, "Auto", WS_VISIBLE | BS_AUTOCHECKBOX, 10, 10,
                                 100, 20, client, HWND_TOP, 7, nullptr, nullptr);
  HWND plain = WinCreateWindow(client, WC_BUTTON, "Plain", WS_VISIBLE | BS_CHECKBOX, 10, 40, 100,
                               20, client, HWND_TOP, 8, nullptr, nullptr);
  WinSendMsg(autoBox, BM_CLICK, nullptr, nullptr);
  WinSendMsg(plain, BM_CLICK, nullptr, nullptr);
  EXPECT_EQ(Checked(autoBox), 1u);
  EXPECT_EQ(Checked(plain), 0u);
  WinSendMsg(autoBox, BM_CLICK, nullptr, nullptr);
  EXPECT_EQ(Checked(autoBox), 0u);
  // Three clicks, three notifications: the plain box notifies too, and its owner is the one to
  // change the check.
  EXPECT_EQ(g_seen.size(), 3u);
}

TEST_F(Controls, PushButtonPostsItsCommandOnlyForAPressAndReleaseInside) {
  BuildCornerGroup();
  const pm::host::Point inside = Middle(ok);
  // OK is 80 by 28, so x = 200 lies well past its right edge at half its height.
  const pm::host::Point outside = At(ok, 200, 14);
  s.host.Then("press inside, release outside", [&](auto& h) {
    h.MovePointer(inside);
    h.Press(inside, 1, true);
  });
  s.host.Then("look pressed", [&](auto&) {
    EXPECT_EQ(LONGFROMMR(WinSendMsg(ok, BM_QUERYHILITE, nullptr, nullptr)), 1u);
  });
  s.host.Then("release outside", [&](auto& h) {
    // The button still gets this release, as the press inside captured the pointer; with it the
    // press ends without a command.
    h.MovePointer(outside);
    h.Press(outside, 1, false);
  });
  s.host.Then("nothing yet", [&](auto&) { EXPECT_TRUE(g_seen.empty()); });
  s.host.Then("a real click", [&](auto& h) { h.Click(inside); });
  Run();
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].msg, static_cast<ULONG>(WM_COMMAND));
  EXPECT_EQ(g_seen[0].mp1, static_cast<ULONG>(DID_OK));
  EXPECT_EQ(g_seen[0].mp2 & 0xFFFF, static_cast<ULONG>(CMDSRC_PUSHBUTTON));
}

TEST_F(Controls, SpaceClicksTheFocusedButtonOnRelease) {
  BuildCornerGroup();
  WinSetFocus(HWND_DESKTOP, radios[0]);
  pm::host::KeyEvent space;
  space.vk = VK_SPACE;
  space.ch = ' ';
  s.host.Then("space down", [&](auto& h) { h.Key(space); });
  s.host.Then("not yet", [&](auto&) { EXPECT_EQ(Checked(radios[0]), 0u); });
  s.host.Then("space up", [&](auto& h) {
    pm::host::KeyEvent up = space;
    up.up = true;
    h.Key(up);
  });
  s.host.Then("push button", [&](auto& h) {
    WinSetFocus(HWND_DESKTOP, ok);
    h.Tap(space);
  });
  Run();
  EXPECT_EQ(Checked(radios[0]), 1u);
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].msg, static_cast<ULONG>(WM_CONTROL));
  EXPECT_EQ(g_seen[1].msg, static_cast<ULONG>(WM_COMMAND));
}

TEST_F(Controls, PaintedControlsShowTheirText) {
  BuildCornerGroup();
  HWND label = WinCreateWindow(client, WC_STATIC, "Version", WS_VISIBLE | SS_TEXT | DT_LEFT, 200,
                               200, 120, 20, client, HWND_TOP, 0xFFFF, nullptr, nullptr);
  WinSendMsg(radios[0], BM_SETCHECK, MPFROMSHORT(1), nullptr);
  Run();
  const auto& content = Host().content;
  // Counts the pixels in a control's rectangle that equal ink exactly. The control's origin is
  // mapped to the frame, and the left and bottom insets are taken off because content begins
  // inside the decorations, with y going up from the bottom.
  auto inkIn = [&](HWND h, pm::host::Argb ink) {
    POINTL p{0, 0};
    WinMapWindowPoints(h, frame, &p, 1);
    RECTL r;
    WinQueryWindowRect(h, &r);
    const auto& in = pm::core::Ctx()->windows.Get(frame)->insets;
    int n = 0;
    for (LONG y = 0; y < r.yTop; ++y)
      for (LONG x = 0; x < r.xRight; ++x)
        n += content.At(p.x - in.left + x, p.y - in.bottom + y) == ink;
    return n;
  };
  EXPECT_GT(inkIn(label, 0xFF000000), 20);      // the text's letters
  EXPECT_GT(inkIn(label, 0xFFCCCCCC), 1000);    // on the dialog background
  EXPECT_GT(inkIn(ok, 0xFF000000), 200);        // the default button's border and "OK"
  EXPECT_GT(inkIn(radios[0], 0xFF000000), 10);  // the ring and the dot
  EXPECT_GT(inkIn(box, 0xFF808080), 200);       // the etched frame
}

// The group box's title sits in its frame's top line: the line runs up to the title on the left
// and on from it on the right, through the middle of the title's letters, never across them.
TEST_F(Controls, GroupBoxTitleInTheFrameLine) {
  BuildCornerGroup();
  Run();
  const auto& content = Host().content;
  const auto& in = pm::core::Ctx()->windows.Get(frame)->insets;
  POINTL o{0, 0};
  WinMapWindowPoints(box, frame, &o, 1);
  RECTL r;
  WinQueryWindowRect(box, &r);
  auto at = [&](LONG x, LONG y) { return content.At(o.x - in.left + x, o.y - in.bottom + y); };
  constexpr pm::host::Argb kLine = 0xFF808080, kInk = 0xFF000000;
  // The top line: the row in the upper half with the most of the frame's dark grey.
  LONG lineY = -1, best = 0;
  for (LONG y = r.yTop / 2; y < r.yTop; ++y) {
    LONG n = 0;
    for (LONG x = 0; x < r.xRight; ++x) n += at(x, y) == kLine;
    // A strict comparison keeps the lowest of equal rows; lineY stays at -1 if none holds the
    // grey.
    if (n > best) best = n, lineY = y;
  }
  ASSERT_GE(lineY, 0);
  // The limits start crossed over, so the first black pixel sets all four; with no black at all
  // inkRight stays at -1 and the ASSERT stops the test.
  LONG inkLeft = r.xRight, inkRight = -1, inkBottom = r.yTop, inkTop = -1;
  for (LONG y = 0; y < r.yTop; ++y)
    for (LONG x = 0; x < r.xRight; ++x)
      if (at(x, y) == kInk) {
        inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
        inkBottom = std::min(inkBottom, y), inkTop = std::max(inkTop, y);
      }
  ASSERT_GE(inkRight, inkLeft) << "no title drawn";
  EXPECT_GT(lineY, inkBottom);
  EXPECT_LT(lineY, inkTop);
  bool leftOfTitle = false, rightOfTitle = false, acrossTitle = false;
  for (LONG x = 0; x < r.xRight; ++x) {
    if (at(x, lineY) != kLine) continue;
    leftOfTitle |= x < inkLeft;
    rightOfTitle |= x > inkRight;
    // Grey between the outermost black columns counts as the line crossing the title.
    acrossTitle |= x >= inkLeft && x <= inkRight;
  }
  EXPECT_TRUE(leftOfTitle);
  EXPECT_TRUE(rightOfTitle);
  EXPECT_FALSE(acrossTitle);
}

TEST_F(Controls, DrawTextDrawsOneLineAndCountsWhatItTook) {
  const char* text = "one two three four five six seven";
  const pm::gpi::Font& font = pm::gpi::SystemFont();
  s.host.Then("draw", [&](auto&) {
    HPS hps = WinBeginPaint(client, NULLHANDLE, nullptr);
    // 1000 is wide enough for the whole text; the length -1 has it measured up to its closing
    // zero, so the count is strlen's 33.
    RECTL wide{0, 0, 1000, 100};
    EXPECT_EQ(WinDrawText(hps, -1, text, &wide, CLR_BLACK, CLR_WHITE, DT_WORDBREAK),
              static_cast<LONG>(std::strlen(text)));
    RECTL narrow{0, 0, 8 * font.metrics.avgCharWidth, 100};
    // "one two " fits: the count takes the break's space, so the caller goes on at "three".
    const LONG n = WinDrawText(hps, -1, text, &narrow, CLR_BLACK, CLR_WHITE, DT_WORDBREAK);
    EXPECT_GT(n, 0);
    EXPECT_EQ(text[n - 1], ' ');
    // The text has spaces at 3, 7 and 13; under 12, the break is at one of the first two.
    EXPECT_LT(n, 12);
    RECTL q{10, 10, 1000, 100};
    // DT_QUERYEXTENT writes the extent of "one" back into q: the top stays at 100 and the left at
    // 10, the bottom comes up to 100 less the line height and the right edge to 10 plus the text's
    // width.
    WinDrawText(hps, 3, text, &q, CLR_BLACK, CLR_WHITE, DT_QUERYEXTENT | DT_TOP);
    EXPECT_EQ(q.yTop, 100);
    EXPECT_EQ(q.yTop - q.yBottom, font.metrics.maxBaselineExt);
    EXPECT_EQ(q.xLeft, 10);
    EXPECT_EQ(q.xRight - q.xLeft, pm::gpi::TextWidth(font, "one"));
    POINTL at{5, 5};
    EXPECT_EQ(GpiCharStringAt(hps, &at, 3, "abc"), 1);
    WinEndPaint(hps);
  });
  Run();
}

}  // namespace
