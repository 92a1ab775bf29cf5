// SPDX-License-Identifier: MIT
// WC_SLIDER on the headless desktop: its messages against the state they leave, pointer and
// keyboard input with the notifications they send, and its drawing read back from the raster.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/context.h"
#include "support/pm_session.h"

namespace {

// Builds a 61-increment slider inside a standard window for each test, drives it with messages or
// scripted input, and compares the arm position, the owner's notifications and the drawn pixels.
// Input steps are queued on the session's host first, and Run then pumps messages until the last
// step ends the loop, so checks placed after Run see the final state. The owner's window procedure
// appends what it receives to one global list, which has to be cleared before the part a test
// wants to judge. Most expectations rest on one scale: 5 pixels an increment, 300 in all.
std::vector<test::Seen> g_seen;

// Stands in for the application window that owns the slider. Recording does not consume a message:
// WM_CONTROL and WM_CHAR still go on to WinDefWindowProc, while WM_PAINT is answered here.
MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CONTROL || msg == WM_CHAR)
    g_seen.push_back({hwnd, msg, LONGFROMMP(mp1), LONGFROMMP(mp2)});
  if (msg == WM_PAINT) {
    test::PaintPaleGrey(hwnd);
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

constexpr ULONG kId = 401;
constexpr ULONG kStyle = 0x8003002a;  // visible, tab stop, group, bottom, snap, buttons right
// The three parts add up as 1 + 2 + 5: the shaft's left edge, a 2-pixel bevel and half of the
// 11-pixel arm. Increment n is therefore centred on x = 8 + 5n, which puts the last one, 60, at
// 308.
constexpr LONG kHome = 8;             // x of increment 0 in the slider: shaft at 1, bevel, arm
constexpr LONG kArmMid = 10;          // y of the middle of the arm band

using NoteList = std::vector<std::pair<USHORT, ULONG>>;

class Slider : public ::testing::Test {
 protected:
  // The list is global and outlives the fixture, so it is emptied before a new window can add to
  // it. The class has to be registered before the frame is created, because the frame's client is
  // made from it.
  void SetUp() override {
    g_seen.clear();
    WinRegisterClass(s.hab, "Owner", OwnerProc, 0, 0);
    ULONG fcf = FCF_TITLEBAR | FCF_DLGBORDER;
    frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "Owner", "Slider", 0, NULLHANDLE, 1,
                               &client);
    WinSetWindowPos(frame, NULLHANDLE, 100, 100, 450, 200, SWP_MOVE | SWP_SIZE);
    // 61 increments numbered 0 to 60, 5 pixels apart, give the arm a range of 60 * 5 = 300 pixels.
    // The pixel values expected throughout the tests follow from these two numbers.
    SLDCDATA data{sizeof(SLDCDATA), 61, 5, 0, 0};
    // The client is both parent and owner, so the slider's WM_CONTROL notifications and the keys
    // it does not use arrive in OwnerProc.
    slider = WinCreateWindow(client, WC_SLIDER, "Time to Wait", kStyle, 50, 50, 350, 50, client,
                             HWND_TOP, kId, &data, nullptr);
    ASSERT_NE(slider, NULLHANDLE);
  }

  // As the wait-time slider is set up: ticks, font, labels every five increments, the arm.
  void SetUpLikeTheApplication(USHORT arm) {
    WinSendMsg(slider, SLM_SETTICKSIZE, MPFROM2SHORT(SMA_SETALLTICKS, 5), nullptr);
    // The length counts the terminating NUL: nine characters and one more make 10.
    WinSetPresParam(slider, PP_FONTNAMESIZE, 10, const_cast<char*>("8.Tms Rmn"));
    for (int n = 0; n <= 60; n += 5) {
      // Room for two digits and the NUL is enough, since the largest label is 60.
      char text[4];
      std::snprintf(text, sizeof text, "%d", n);
      WinSendMsg(slider, SLM_SETSCALETEXT, MPFROMSHORT(n), MPFROMP(text));
    }
    Arm(arm);
    // Moving the arm sends SLN_CHANGE like any other change of position, so the list is emptied
    // last and a test starts with no notifications from the preparation.
    g_seen.clear();
  }

  // Sets the position as an increment, not in pixels, and returns the slider's own reply. It goes
  // through the same message an application uses, so it notifies the owner when the arm really
  // moves.
  MRESULT Arm(USHORT increment) {
    return WinSendMsg(slider, SLM_SETSLIDERINFO,
                      MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE),
                      MPFROMSHORT(increment));
  }
  // Asks in increments and keeps the low 16 bits. It can be called during a drag too, where it
  // gives the increment for the arm's current place.
  USHORT ArmIncrement() {
    return SHORT1FROMMR(WinSendMsg(slider, SLM_QUERYSLIDERINFO,
                                   MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE),
                                   nullptr));
  }

  // Desktop position of a point of the slider.
  pm::host::Point At(LONG x, LONG y) {
    POINTL p{x, y};
    WinMapWindowPoints(slider, HWND_DESKTOP, &p, 1);
    return {p.x, p.y};
  }
  // Increment 50, for example, is at x = 8 + 250 = 258, at the height of the arm's middle.
  pm::host::Point AtIncrement(int n) { return At(kHome + 5 * n, kArmMid); }

  // Appends the quitting step behind everything already queued, so it must be called after the
  // last Then or Pass. The steps run while this loop is pumping; locals they capture by reference
  // stay alive because the test function is still waiting here.
  void Run() {
    s.host.Then("end", [](auto& h) { h.RequestQuit(pm::host::QuitReason::Signal); });
    QMSG q;
    while (WinGetMsg(s.hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(s.hab, &q);
  }

  // The owner's slider notifications, as (code, info) pairs.
  NoteList Notified() {
    // WM_CHAR entries are skipped. Of WM_CONTROL, mp1 holds the control's id in its low word and
    // the code in its high word; mp2 is the pixel offset or window handle that goes with the code.
    // The list is read without being cleared, so a second call returns the same notes again.
    NoteList notes;
    for (const auto& m : g_seen) {
      if (m.msg != WM_CONTROL) continue;
      EXPECT_EQ(m.mp1 & 0xFFFF, kId);
      notes.push_back({static_cast<USHORT>(m.mp1 >> 16), m.mp2});
    }
    return notes;
  }

  test::PmSession s;
  HWND frame = NULLHANDLE, client = NULLHANDLE, slider = NULLHANDLE;
};

TEST_F(Slider, MessagesLeaveTheStateTheySay) {
  struct Case {
    const char* name;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG result;
    int armAfter;  // increment the arm stands on afterwards
    int changes;   // SLN_CHANGE notifications sent
  };
  const MPARAM armInc = MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE);
  const MPARAM armRange = MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_RANGEVALUE);
  // The cases run in order on one slider, so each starts from the armAfter of the case before and
  // cannot be moved freely. Replies with two values carry the second in the high word: range 300
  // and offset 5 * 5 = 25. Position 65408 is -128 in 16 bits but is taken as unsigned, so it
  // clamps to 60. Offset 152 is 30.4 increments and snaps to 30, while 999 is held to 300,
  // increment 60.
  const Case cases[] = {
      {"a new slider stands at home", SLM_QUERYSLIDERINFO, armInc, nullptr, 0, 0, 0},
      {"arm to 5", SLM_SETSLIDERINFO, armInc, MPFROMSHORT(5), TRUE, 5, 1},
      {"in pixels from home, with the range", SLM_QUERYSLIDERINFO, armRange, nullptr,
       (300u << 16) | 25, 5, 0},
      {"arm to 5 again: no change", SLM_SETSLIDERINFO, armInc, MPFROMSHORT(5), TRUE, 5, 0},
      {"arm to the last", SLM_SETSLIDERINFO, armInc, MPFROMSHORT(60), TRUE, 60, 1},
      {"past the last: clamped", SLM_SETSLIDERINFO, armInc, MPFROMSHORT(61), TRUE, 60, 0},
      {"a negative wait's 16 bits", SLM_SETSLIDERINFO, armInc, MPFROMSHORT(65408), TRUE, 60, 0},
      {"back home", SLM_SETSLIDERINFO, armInc, MPFROMSHORT(0), TRUE, 0, 1},
      {"pixels snap to an increment", SLM_SETSLIDERINFO, armRange, MPFROMSHORT(152), TRUE, 30, 1},
      {"pixels past the range", SLM_SETSLIDERINFO, armRange, MPFROMSHORT(999), TRUE, 60, 1},
      {"an unknown format", SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, 7),
       MPFROMSHORT(3), FALSE, 60, 0},
      {"shaft: length and breadth", SLM_QUERYSLIDERINFO, MPFROM2SHORT(SMA_SHAFTDIMENSIONS, 0),
       nullptr, (8u << 16) | 315, 60, 0},
      {"shaft: lower-left corner", SLM_QUERYSLIDERINFO, MPFROM2SHORT(SMA_SHAFTPOSITION, 0), nullptr,
       (6u << 16) | 1, 60, 0},
      {"arm: length and breadth", SLM_QUERYSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMDIMENSIONS, 0),
       nullptr, (18u << 16) | 11, 60, 0},
      {"ticks start invisible", SLM_QUERYTICKSIZE, MPFROMSHORT(7), nullptr, 0, 60, 0},
      {"every tick 5 long", SLM_SETTICKSIZE, MPFROM2SHORT(SMA_SETALLTICKS, 5), nullptr, TRUE, 60,
       0},
      {"tick 7 is 5", SLM_QUERYTICKSIZE, MPFROMSHORT(7), nullptr, 5, 60, 0},
      {"tick 3 alone to 9", SLM_SETTICKSIZE, MPFROM2SHORT(3, 9), nullptr, TRUE, 60, 0},
      {"tick 3 is 9", SLM_QUERYTICKSIZE, MPFROMSHORT(3), nullptr, 9, 60, 0},
      {"tick 2 stays 5", SLM_QUERYTICKSIZE, MPFROMSHORT(2), nullptr, 5, 60, 0},
      {"no tick 61", SLM_SETTICKSIZE, MPFROM2SHORT(61, 5), nullptr, FALSE, 60, 0},
      {"no tick 61 to query", SLM_QUERYTICKSIZE, MPFROMSHORT(61), nullptr, 0xFFFF, 60, 0},
      // The ticks grew to 9: the tick base stays beside the arm band.
      {"tick 0 starts beside the arm", SLM_QUERYTICKPOS, MPFROMSHORT(0), nullptr, (19u << 16) | 8,
       60, 0},
      {"tick 60", SLM_QUERYTICKPOS, MPFROMSHORT(60), nullptr, (19u << 16) | 308, 60, 0},
      {"text of 10", SLM_SETSCALETEXT, MPFROMSHORT(10), MPFROMP("10"), TRUE, 60, 0},
      {"no increment 61 for text", SLM_SETSCALETEXT, MPFROMSHORT(61), MPFROMP("61"), FALSE, 60, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case so that only the notifications of this one message are counted.
    g_seen.clear();
    const ULONG result = LONGFROMMR(WinSendMsg(slider, c.msg, c.mp1, c.mp2));
    EXPECT_EQ(result, c.result);
    // Checked after queries and refused messages as well, which shows that they leave the arm
    // alone.
    EXPECT_EQ(ArmIncrement(), c.armAfter);
    int changes = 0;
    for (const auto& [code, info] : Notified()) {
      EXPECT_EQ(code, SLN_CHANGE);
      // The notification carries pixels even when the position was set in increments: arriving at
      // 60 reports 300.
      EXPECT_EQ(info, 5u * c.armAfter);  // pixels from home
      ++changes;
    }
    EXPECT_EQ(changes, c.changes);
  }

  // Scale text comes back as far as the buffer goes, NUL included; no buffer tells the length.
  char buffer[8];
  // Filled with a visible character so that a missing NUL would make the string comparison fail
  // instead of passing on a leftover zero.
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(slider, SLM_QUERYSCALETEXT, MPFROM2SHORT(10, 8), buffer)), 2);
  EXPECT_STREQ(buffer, "10");
  // A buffer of 2 holds one character and the NUL, so "10" comes back as "1" and the reply counts
  // the 1 character copied.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(slider, SLM_QUERYSCALETEXT, MPFROM2SHORT(10, 2), buffer)), 1);
  EXPECT_STREQ(buffer, "1");
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(slider, SLM_QUERYSCALETEXT, MPFROM2SHORT(10, 0), nullptr)), 2);
  // An increment that exists but has no text gives 0, whereas one outside the scale, as in the
  // next query, gives 0xFFFF. The two replies must stay distinct.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(slider, SLM_QUERYSCALETEXT, MPFROM2SHORT(11, 8), buffer)), 0);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(slider, SLM_QUERYSCALETEXT, MPFROM2SHORT(61, 8), buffer)),
            0xFFFF);
  // A null text takes the label away again, after which the length is 0.
  WinSendMsg(slider, SLM_SETSCALETEXT, MPFROMSHORT(10), nullptr);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(slider, SLM_QUERYSCALETEXT, MPFROM2SHORT(10, 0), nullptr)), 0);
}

TEST_F(Slider, WithoutControlDataItHasOneIncrementAndAGoneOneAnswersZero) {
  HWND bare = WinCreateWindow(client, WC_SLIDER, "", WS_VISIBLE, 0, 0, 100, 30, client, HWND_TOP, 2,
                              nullptr, nullptr);
  ASSERT_NE(bare, NULLHANDLE);
  // One increment at home: any position asked for is that one.
  WinSendMsg(bare, SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE),
             MPFROMSHORT(9));
  EXPECT_EQ(
      LONGFROMMR(WinSendMsg(bare, SLM_QUERYSLIDERINFO,
                            MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), nullptr)),
      0u);
  // The handle value is kept on purpose and used once more after the window is gone.
  WinDestroyWindow(bare);
  // A destroyed slider's handle answers 0, as the read-back of a missing slider expects.
  EXPECT_EQ(
      LONGFROMMR(WinSendMsg(bare, SLM_QUERYSLIDERINFO,
                            MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), nullptr)),
      0u);
}

// The pointer takes the arm at its exact middle and goes to offset 152, also 20 pixels higher,
// which must not matter. Tracking reports the raw 152; on release 152 / 5 = 30.4 settles on
// increment 30, reported as 150.
TEST_F(Slider, DraggingTracksAndSnapsOnRelease) {
  SetUpLikeTheApplication(5);
  s.host.Then("take the arm", [&](auto& h) {
    h.MovePointer(AtIncrement(5));
    h.Press(AtIncrement(5), 1, true);
  });
  s.host.Then("drag", [&](auto& h) { h.MovePointer(At(kHome + 5 * 30 + 2, kArmMid + 20)); });
  // Looked at in a step of its own, between press and release, because the capture exists only for
  // the length of the drag.
  s.host.Then("while dragged", [&](auto&) {
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), slider);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), slider);
  });
  s.host.Then("release", [&](auto& h) { h.Press(At(kHome + 5 * 30 + 2, kArmMid + 20), 1, false); });
  Run();
  EXPECT_EQ(ArmIncrement(), 30);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
  // The press gives the focus; the drag follows the pointer pixel by pixel; the release snaps.
  EXPECT_EQ(Notified(),
            (NoteList{{SLN_SETFOCUS, slider}, {SLN_SLIDERTRACK, 152}, {SLN_CHANGE, 150}}));
}

TEST_F(Slider, ADragBackToWhereItStartedChangesNothing) {
  SetUpLikeTheApplication(20);
  // Focus is given beforehand and its notification cleared, so the press adds no SLN_SETFOCUS to
  // the expected list.
  WinSetFocus(HWND_DESKTOP, slider);
  g_seen.clear();
  s.host.Then("take, wander, come back", [&](auto& h) {
    // The grab distance of 3 has to be kept for the whole drag. The pointer at offset 3 then means
    // arm offset 0, and x 340 gives 340 - 8 - 3 = 329, which is held to 300. Coming back to 104
    // means 101, which snaps to 100, the starting place, so no SLN_CHANGE follows.
    h.MovePointer(At(kHome + 100 + 3, kArmMid));  // grabbed 3 px right of the arm's middle
    h.Press(At(kHome + 100 + 3, kArmMid), 1, true);
  });
  s.host.Then("left", [&](auto& h) { h.MovePointer(At(kHome + 3, kArmMid)); });
  s.host.Then("far right, past the end", [&](auto& h) { h.MovePointer(At(340, kArmMid)); });
  s.host.Then("past the end", [&](auto&) { EXPECT_EQ(ArmIncrement(), 60); });
  s.host.Then("back", [&](auto& h) { h.MovePointer(At(kHome + 101 + 3, kArmMid)); });
  s.host.Then("let go", [&](auto& h) { h.Press(At(kHome + 101 + 3, kArmMid), 1, false); });
  Run();
  EXPECT_EQ(ArmIncrement(), 20);
  EXPECT_EQ(Notified(),
            (NoteList{{SLN_SLIDERTRACK, 0}, {SLN_SLIDERTRACK, 300}, {SLN_SLIDERTRACK, 101}}));
}

// A click moves the arm one increment however far away it lands: from 30 a click at 50 gives 31,
// then two clicks at 2 give 30 and 29. The focus is reported once, with the first click. The last
// click falls in the tick rows, 19 to 23, above the arm band.
TEST_F(Slider, ShaftClicksStepTowardThePointer) {
  SetUpLikeTheApplication(30);
  s.host.Then("right of the arm", [&](auto& h) { h.Click(AtIncrement(50)); });
  s.host.Then("left of the arm, twice", [&](auto& h) { h.Click(AtIncrement(2)); });
  s.host.Pass(600);  // apart, not a double click (which would step all the same)
  s.host.Then("again", [&](auto& h) { h.Click(AtIncrement(2)); });
  s.host.Then("on the ticks: nothing", [&](auto& h) { h.Click(At(kHome + 5 * 50, 21)); });
  Run();
  EXPECT_EQ(ArmIncrement(), 29);
  EXPECT_EQ(
      Notified(),
      (NoteList{{SLN_SETFOCUS, slider}, {SLN_CHANGE, 155}, {SLN_CHANGE, 150}, {SLN_CHANGE, 145}}));
}

// The press steps from 5 to 6 at once. Repeats at 400, 500, 600 and 700 ms bring it to 10, the
// time off the button adds nothing, and 100 ms back on it gives 11. The left click then returns it
// to 10.
TEST_F(Slider, StepButtonsStepAndRepeatWhileHeld) {
  SetUpLikeTheApplication(5);
  const pm::host::Point right = At(341, kArmMid);  // the right-arrow button
  const pm::host::Point left = At(325, kArmMid);
  s.host.Then("press right", [&](auto& h) {
    h.MovePointer(right);
    h.Press(right, 1, true);
  });
  s.host.Then("one step at once", [&](auto&) { EXPECT_EQ(ArmIncrement(), 6); });
  // Stops one millisecond short of the first repeat; the next Pass adds that millisecond and three
  // further intervals.
  s.host.Pass(399);
  s.host.Then("not yet repeating", [&](auto&) { EXPECT_EQ(ArmIncrement(), 6); });
  s.host.Pass(1 + 300);  // the first repeat after 400 ms, then one every 100 ms
  s.host.Then("repeated", [&](auto&) { EXPECT_EQ(ArmIncrement(), 10); });
  s.host.Then("off the button", [&](auto& h) { h.MovePointer(At(200, 45)); });
  s.host.Pass(300);
  s.host.Then("no steps off the button", [&](auto&) { EXPECT_EQ(ArmIncrement(), 10); });
  s.host.Then("back on it", [&](auto& h) { h.MovePointer(right); });
  s.host.Pass(100);
  s.host.Then("release", [&](auto& h) { h.Press(right, 1, false); });
  // Long enough for several repeats, so a timer still running after the release would show up as
  // extra changes.
  s.host.Pass(500);
  s.host.Then("left, once", [&](auto& h) { h.Click(left); });
  s.host.Pass(500);
  Run();
  EXPECT_EQ(ArmIncrement(), 10);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
  NoteList changes;
  // The press also brings SLN_SETFOCUS, which is dropped here to leave the steps alone.
  for (const auto& n : Notified())
    if (n.first == SLN_CHANGE) changes.push_back(n);
  EXPECT_EQ(changes, (NoteList{{SLN_CHANGE, 30},
                               {SLN_CHANGE, 35},
                               {SLN_CHANGE, 40},
                               {SLN_CHANGE, 45},
                               {SLN_CHANGE, 50},
                               {SLN_CHANGE, 55},
                               {SLN_CHANGE, 50}}));
}

TEST_F(Slider, KeysMoveTheArmWhileItHasTheFocusOthersGoToTheOwner) {
  SetUpLikeTheApplication(5);
  // Builds a key with a virtual code and no character, the counterpart of the letter below, which
  // has a character and no virtual code.
  auto vk = [](USHORT key) {
    pm::host::KeyEvent k;
    k.vk = key;
    return k;
  };
  // The click lands on the arm itself, at offset 25, so it gives the focus without moving
  // anything.
  s.host.Then("click gives the focus", [&](auto& h) { h.Click(At(kHome + 25, kArmMid)); });
  s.host.Then("right", [&](auto& h) { h.Tap(vk(VK_RIGHT)); });
  s.host.Then("end", [&](auto& h) { h.Tap(vk(VK_END)); });
  // No notification is expected for this key since the arm is already at 60, yet the slider still
  // uses it up: it does not appear among the owner's keys.
  s.host.Then("right at the end", [&](auto& h) { h.Tap(vk(VK_RIGHT)); });
  s.host.Then("at 60", [&](auto&) { EXPECT_EQ(ArmIncrement(), 60); });
  s.host.Then("home, right twice", [&](auto& h) {
    h.Tap(vk(VK_HOME));
    h.Tap(vk(VK_RIGHT));
    h.Tap(vk(VK_RIGHT));
  });
  s.host.Then("up and a letter go on", [&](auto& h) {
    h.Tap(vk(VK_UP));
    pm::host::KeyEvent a;
    a.ch = 'a';
    h.Tap(a);
  });
  s.host.Then("focus elsewhere", [&](auto&) { WinSetFocus(HWND_DESKTOP, client); });
  s.host.Then("keys no longer move it", [&](auto& h) { h.Tap(vk(VK_RIGHT)); });
  Run();
  EXPECT_EQ(ArmIncrement(), 2);
  EXPECT_EQ(Notified(), (NoteList{{SLN_SETFOCUS, slider},
                                  {SLN_CHANGE, 30},
                                  {SLN_CHANGE, 300},
                                  {SLN_CHANGE, 0},
                                  {SLN_CHANGE, 5},
                                  {SLN_CHANGE, 10},
                                  {SLN_KILLFOCUS, slider}}));
  // Up and 'a', down and up each, reached the owner; the slider's own keys did not; the last
  // Right went to the owner itself, which has the focus.
  std::vector<USHORT> toOwner;
  // Key releases are left out so that each tap counts once. The virtual key is the high word of
  // mp2, which is 0 for the letter.
  for (const auto& m : g_seen)
    if (m.msg == WM_CHAR && !(m.mp1 & KC_KEYUP))
      toOwner.push_back(static_cast<USHORT>(m.mp2 >> 16));
  EXPECT_EQ(toOwner, (std::vector<USHORT>{VK_UP, 0, VK_RIGHT}));
}

TEST_F(Slider, ReadOnlyTakesNoInput) {
  SLDCDATA data{sizeof(SLDCDATA), 11, 0, 0, 0};
  HWND shown = WinCreateWindow(client, WC_SLIDER, "", WS_VISIBLE | SLS_READONLY | SLS_BUTTONSRIGHT,
                               50, 120, 350, 40, client, HWND_TOP, 3, &data, nullptr);
  // Read-only concerns the user's input; the program can still place the arm. Position 4 is what
  // the click must leave untouched.
  WinSendMsg(shown, SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE),
             MPFROMSHORT(4));
  POINTL far{340, 20};
  WinMapWindowPoints(shown, HWND_DESKTOP, &far, 1);
  s.host.Then("click where a button would be", [&](auto& h) { h.Click({far.x, far.y}); });
  Run();
  EXPECT_EQ(
      SHORT1FROMMR(WinSendMsg(shown, SLM_QUERYSLIDERINFO,
                              MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), nullptr)),
      4);
  EXPECT_NE(WinQueryFocus(HWND_DESKTOP), shown);
}

// The slider's pixels, in its own coordinates.
class SliderPixels {
 public:
  // The raster covers the frame's content without its borders, so the slider's origin is first
  // mapped into the frame and the left and bottom insets are then taken off.
  SliderPixels(const pm::host::headless::HostWindow& host, HWND frame, HWND slider)
      : content_(host.content) {
    POINTL p{0, 0};
    WinMapWindowPoints(slider, frame, &p, 1);
    const auto& in = pm::core::Ctx()->windows.Get(frame)->insets;
    dx_ = p.x - in.left;
    dy_ = p.y - in.bottom;
  }
  pm::host::Argb At(LONG x, LONG y) const { return content_.At(dx_ + x, dy_ + y); }
  // Anything other than the background grey counts, so intermediate shades at the edges of letters
  // are ink too.
  bool Ink(LONG x, LONG y) const { return At(x, y) != kGrey; }

  static constexpr pm::host::Argb kGrey = 0xFFCCCCCC;
  static constexpr pm::host::Argb kBlack = 0xFF000000;

 private:
  // A reference, not a copy: an instance must not outlive the host window's raster, and each step
  // that looks at pixels makes its own.
  const pm::host::headless::Raster& content_;
  LONG dx_ = 0, dy_ = 0;
};

TEST_F(Slider, DrawingShowsTicksLabelsArmAndButtonsWhereTheGeometrySays) {
  SetUpLikeTheApplication(5);
  // The pixels are read from inside a step because the slider has to be painted by the message
  // loop first.
  s.host.Then("look", [&](auto& h) {
    const auto& host = *h.Find(pm::core::Ctx()->windows.Get(frame)->hostWindow);
    const SliderPixels px(host, frame, slider);
    // Ticks: rows 19 to 23, one black column every 5 px from x 8 to 308, grey between.
    for (LONG y = 19; y <= 23; ++y) {
      for (LONG x = 4; x <= 312; ++x) {
        const bool tick = x >= kHome && x <= kHome + 300 && (x - kHome) % 5 == 0;
        // The assertion ends the step at the first wrong pixel rather than reporting hundreds of
        // them.
        ASSERT_EQ(px.At(x, y), tick ? SliderPixels::kBlack : SliderPixels::kGrey)
            << "x " << x << " y " << y;
      }
    }
    // Column 303 belongs to tick 59, which has no label above it, so ink here could come only from
    // a tick that is too long.
    EXPECT_EQ(px.At(kHome + 295, 24), SliderPixels::kGrey);  // 5 px long, not more
    // Labels: above the ticks, ink in 13 clusters, each centred on its increment.
    for (int n = 0; n <= 60; n += 5) {
      const LONG mid = kHome + 5 * n;
      // Starting values that no pixel can have: if no ink is found, hi stays below lo and the
      // assertion after the scan catches it.
      LONG lo = 1000, hi = -1;
      // Labels stand 25 pixels apart, so windows of 12 to either side meet without overlapping and
      // no label is counted for its neighbour.
      for (LONG x = mid - 12; x <= mid + 12; ++x)
        for (LONG y = 25; y < 50; ++y)
          if (px.Ink(x, y)) {
            lo = std::min(lo, x);
            hi = std::max(hi, x);
          }
      ASSERT_GE(hi, lo) << "no label at " << n;
      // Compares twice the centre so that labels of even width need no half pixels; a difference
      // of 2 means one pixel off. Ink from 5 to 10 around 8 gives 15 - 16 = -1, which passes.
      EXPECT_LE(std::abs((lo + hi) - 2 * mid), 2) << "label " << n << " spans " << lo << ".." << hi;
      EXPECT_LE(hi - lo + 1, n < 10 ? 6 : 11) << n;
    }
    // Nothing between the labels, nor below them above the ticks.
    for (LONG y = 24; y < 50; ++y) EXPECT_FALSE(px.Ink(kHome + 12, y)) << y;
    // The arm: a black-bordered box 11 x 18 centred on increment 5.
    const LONG armX = kHome + 25 - 5;
    // With the arm on increment 5 the two borders are columns 28 and 38, 11 pixels from edge to
    // edge inclusive.
    for (LONG y = 1; y <= 18; ++y) {
      EXPECT_EQ(px.At(armX, y), SliderPixels::kBlack) << y;
      EXPECT_EQ(px.At(armX + 10, y), SliderPixels::kBlack) << y;
    }
    EXPECT_EQ(px.At(armX - 1, 10), 0xFF808080u);  // the shaft's groove beside it
    EXPECT_EQ(px.At(armX + 5, 16), 0xFFFFFFFFu);  // the raised face's light edge
    // The buttons: right of the shaft's end (x 315), each with a black border and an arrow.
    EXPECT_EQ(px.At(316, 10), SliderPixels::kGrey);
    // Two buttons of 16 pixels side by side, 317 to 332 and 333 to 348; each pair of values is one
    // button's outer columns.
    for (LONG x : {317L, 332L, 333L, 348L}) EXPECT_EQ(px.At(x, 10), SliderPixels::kBlack) << x;
    EXPECT_EQ(px.At(349, 10), SliderPixels::kGrey);
    EXPECT_EQ(px.At(317 + 6, 10), SliderPixels::kBlack);  // left arrow's body
    EXPECT_EQ(px.At(333 + 9, 10), SliderPixels::kBlack);  // right arrow's body
    // Pictures are written only when the environment variable names a directory; otherwise the
    // test leaves no files.
    if (const char* dir = std::getenv("NOCTRA_SHOTS")) h.SavePng(std::string(dir) + "/slider.png");
  });
  // Changes are made in one step and examined in the next, which gives the message loop the chance
  // to repaint in between.
  s.host.Then("focus and move", [&](auto&) {
    WinSetFocus(HWND_DESKTOP, slider);
    Arm(40);
  });
  s.host.Then("look again", [&](auto& h) {
    const auto& host = *h.Find(pm::core::Ctx()->windows.Get(frame)->hostWindow);
    const SliderPixels px(host, frame, slider);
    const LONG mid = kHome + 200;
    EXPECT_EQ(px.At(mid - 5, 10), SliderPixels::kBlack);
    EXPECT_EQ(px.At(mid, 10), SliderPixels::kBlack);  // the focus square
    EXPECT_EQ(px.At(mid - 20, 10), 0xFF808080u);      // the old place is groove again
    if (const char* dir = std::getenv("NOCTRA_SHOTS"))
      h.SavePng(std::string(dir) + "/slider-focus.png");
  });
  Run();
}

}  // namespace
