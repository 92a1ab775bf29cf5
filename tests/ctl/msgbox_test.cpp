// SPDX-License-Identifier: MIT
// WinMessageBox on the headless desktop: what the box shows, how it ends, and what the rest of
// the program keeps receiving while it is up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/context.h"
#include "gpi/font.h"
#include "gpi/text.h"
#include "support/pm_session.h"

namespace {

using pm::host::KeyEvent;

// Messages received by OwnerProc, in order of arrival. A window procedure has no access to the
// fixture, so the log is global; it outlives a test and has to be cleared by hand.
std::vector<test::Seen> g_seen;

// Logs before handling, so a message stands in g_seen ahead of anything its handling sets off.
// Only WM_PAINT is dealt with here; the rest gets the default treatment.
MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  g_seen.push_back({hwnd, msg, LONGFROMMP(mp1), LONGFROMMP(mp2)});
  if (msg == WM_PAINT) {
    test::PaintErased(hwnd);
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

constexpr const char* kCaption = "Tarvo's Noctra! Error . . .";
constexpr const char* kLong =
    "'Activation Corner' allows you to choose a corner where the saver can be enabled "
    "manually. If 'Minimize On Load' is checked, Tarvo's Noctra will load as an icon the next "
    "time it loads. The 'Time to Wait' slider will allow you to set the period of inactivity "
    "before blanking the screen. If this value is set to zero, screen blanking can only occur "
    "manually.";
constexpr ULONG kStyle = MB_OK | MB_ICONEXCLAMATION;

// Fields other than vk keep their defaults. A case that needs more fills it in itself, as the
// space key does below.
KeyEvent Vk(USHORT vk) {
  KeyEvent k;
  k.vk = vk;
  return k;
}

// Show blocks until the box has ended, so a test first queues its steps with Then and calls Show
// afterwards. The steps run while the box is up, and one of them has to end it.
class MessageBox : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    WinRegisterClass(s.hab, "Owner", OwnerProc, 0, 0);
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER | FCF_TASKLIST;
    // The client is what the box gets as owner, while activation and the disabled state are
    // checked on the frame around it.
    frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "Owner", "Owner", 0, NULLHANDLE, 201,
                               &client);
    // Without SWP_ZORDER the NULLHANDLE is ignored. The lower-left corner goes to (100, 300) with
    // a size of 450 x 200, which leaves room for a box centred on the frame.
    WinSetWindowPos(frame, NULLHANDLE, 100, 300, 450, 200, SWP_MOVE | SWP_SIZE);
  }

  // Returns the ID of the button that ended the box, or MBID_ERROR when a quit ended it.
  ULONG Show(const char* text = "Too many clocks or timers!", ULONG style = kStyle) {
    return WinMessageBox(HWND_DESKTOP, client, text, kCaption, 0, style);
  }

  // The box up now: the active window, when it is not the owner.
  static HWND Box() {
    // Nothing is compared here: with no box up this gives the frame, so steps that need proof of a
    // box compare the result with frame themselves.
    const HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    return active;
  }
  // Goes from the window handle to its entry in the context, then to the host's window. Null if
  // the handle is unknown or the host has no such window.
  static const pm::host::headless::HostWindow* HostOf(pm::host::headless::HeadlessHost& h,
                                                      HWND hwnd) {
    const auto* w = pm::core::Ctx()->windows.Get(hwnd);
    return w ? h.Find(w->hostWindow) : nullptr;
  }
  // A window's own rectangle starts at (0, 0), so xRight and yTop are its width and height. For
  // the frame, 450 x 200 at (100, 300), the middle (225, 100) maps to (325, 400) on the desktop.
  static pm::host::Point Middle(HWND hwnd) {
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    POINTL p{r.xRight / 2, r.yTop / 2};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
    return {p.x, p.y};
  }
  ULONG Count(HWND hwnd, ULONG msg) const {
    ULONG n = 0;
    for (const auto& m : g_seen) n += m.hwnd == hwnd && m.msg == msg;
    return n;
  }

  test::PmSession s;
  HWND frame = NULLHANDLE, client = NULLHANDLE;
};

TEST_F(MessageBox, ShowsCaptionTextIconAndOneDefaultOkButton) {
  HWND box = NULLHANDLE;
  s.host.Then("look", [&](auto& h) {
    box = Box();
    ASSERT_NE(box, frame);
    const auto* hw = HostOf(h, box);
    ASSERT_NE(hw, nullptr);
    EXPECT_TRUE(hw->visible);
    EXPECT_EQ(hw->title, kCaption);
    EXPECT_EQ(hw->spec.transientFor,
              HostOf(h, frame) ? pm::core::Ctx()->windows.Get(frame)->hostWindow : 0u);
    EXPECT_TRUE(hw->spec.decor.titleBar);
    EXPECT_TRUE(hw->spec.decor.dlgBorder);
    EXPECT_EQ(WinQueryWindow(box, QW_OWNER), client);
    char text[64];
    // The message text sits in the child with ID 0xFFFF. Its 26 characters and the terminator fit
    // the buffer.
    WinQueryWindowText(WinWindowFromID(box, 0xFFFF), sizeof text, text);
    EXPECT_STREQ(text, "Too many clocks or timers!");
    const HWND ok = WinWindowFromID(box, MBID_OK);
    ASSERT_NE(ok, NULLHANDLE);
    WinQueryWindowText(ok, sizeof text, text);
    EXPECT_STREQ(text, "OK");
    EXPECT_TRUE(WinQueryWindowULong(ok, QWL_STYLE) & BS_DEFAULT);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), ok);
    // Exactly one button.
    int buttons = 0;
    // Walks the children from the top of the z-order until no next one is left. WS_TABSTOP tells
    // the button from the icon and the text.
    for (HWND h2 = WinQueryWindow(box, QW_TOP); h2; h2 = WinQueryWindow(h2, QW_NEXT))
      buttons += WinQueryWindowULong(h2, QWL_STYLE) & WS_TABSTOP ? 1 : 0;
    EXPECT_EQ(buttons, 1);
    // Centred over the owner.
    const auto& o = HostOf(h, frame)->outer;
    // Halving an odd size drops half a pixel, so the two centres may differ by one.
    EXPECT_NEAR(hw->outer.x + hw->outer.cx / 2, o.x + o.cx / 2, 1);
    EXPECT_NEAR(hw->outer.y + hw->outer.cy / 2, o.y + o.cy / 2, 1);
    h.Tap(Vk(VK_ENTER));
  });
  EXPECT_EQ(Show(), static_cast<ULONG>(MBID_OK));
  // The handle was captured while the box was up; it must be dead by now, and activation must be
  // back at the frame.
  EXPECT_FALSE(WinIsWindow(s.hab, box));
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
}

// With only an OK button, Escape and a close request count as OK too; the MB_OKCANCEL box in the
// last test gives MBID_CANCEL for Escape.
TEST_F(MessageBox, EveryWayOutEndsItWithOk) {
  const struct {
    const char* name;
    std::function<void(pm::host::headless::HeadlessHost&)> act;
  } ways[] = {
      {"enter", [](auto& h) { h.Tap(Vk(VK_ENTER)); }},
      {"escape", [](auto& h) { h.Tap(Vk(VK_ESC)); }},
      {"space on the button",
       [](auto& h) {
         KeyEvent k = Vk(VK_SPACE);
         k.ch = ' ';
         h.Tap(k);
       }},
      {"click on OK", [](auto& h) { h.Click(Middle(WinWindowFromID(Box(), MBID_OK))); }},
      {"close request",
       [](auto& h) { h.RequestClose(pm::core::Ctx()->windows.Get(Box())->hostWindow); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    s.host.Then(way.name, way.act);
    EXPECT_EQ(Show(), static_cast<ULONG>(MBID_OK));
    // No step left over means the box waited for this action and did not end before it.
    EXPECT_EQ(s.host.StepsLeft(), 0u);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
  }
}

// The result is MBID_OK either way, so it can't show which step ended the box. The second step
// can: it runs only while the box is up, and would be left over if the release had ended it.
TEST_F(MessageBox, PressOnOkReleasedElsewhereDoesNotEndIt) {
  s.host.Then("press and slide off", [&](auto& h) {
    const pm::host::Point p = Middle(WinWindowFromID(Box(), MBID_OK));
    h.MovePointer(p);
    h.Press(p, 1, true);
    h.MovePointer({p.x + 150, p.y});
    h.Press({p.x + 150, p.y}, 1, false);
  });
  s.host.Then("still up", [&](auto& h) {
    EXPECT_NE(Box(), frame);
    h.Tap(Vk(VK_ENTER));
  });
  EXPECT_EQ(Show(), static_cast<ULONG>(MBID_OK));
  EXPECT_EQ(s.host.StepsLeft(), 0u);
}

TEST_F(MessageBox, OwnerIsDisabledButKeepsItsTimersPostsAndPaints) {
  WinStartTimer(s.hab, client, 7, 100);
  s.host.Then("while up", [&](auto& h) {
    EXPECT_FALSE(WinIsWindowEnabled(frame));
    WinPostMsg(client, WM_USER + 1, nullptr, nullptr);
    WinInvalidateRect(client, nullptr, FALSE);
    // The post and the paint are still pending here, so clearing drops only older messages, such
    // as the first paint, and makes the exact counts below possible.
    g_seen.clear();
    h.Click(Middle(client));  // refused: the owner is disabled
  });
  s.host.Then("a key", [](auto& h) { h.Tap(Vk(VK_SPACE)); });  // to the box, not the owner
  EXPECT_EQ(Show(), static_cast<ULONG>(MBID_OK));
  EXPECT_TRUE(WinIsWindowEnabled(frame));
  EXPECT_EQ(Count(client, WM_USER + 1), 1u);
  EXPECT_EQ(Count(client, WM_PAINT), 1u);
  EXPECT_EQ(Count(client, WM_BUTTON1DOWN), 0u);
  EXPECT_EQ(Count(client, WM_CHAR), 0u);

  g_seen.clear();
  s.host.Pass(1000);
  s.host.Then("end", [](auto& h) { h.Tap(Vk(VK_ESC)); });
  EXPECT_EQ(Show(), static_cast<ULONG>(MBID_OK));
  // The 100 ms timer should fire 10 times in 1000 ms; one tick more or less is allowed for where
  // the period starts and ends.
  EXPECT_GE(Count(client, WM_TIMER), 9u);
  EXPECT_LE(Count(client, WM_TIMER), 11u);
}

// The box has to stop at WM_QUIT and still leave it for the caller: WinGetMsg returns FALSE only
// for that message. The one step left is "never".
TEST_F(MessageBox, QuitInsideEndsTheBoxAndReachesTheOuterLoop) {
  s.host.Then("quit", [](auto&) { WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr); });
  s.host.Then("never", [](auto&) { ADD_FAILURE() << "the box outlived WM_QUIT"; });
  EXPECT_EQ(Show(), static_cast<ULONG>(MBID_ERROR));
  EXPECT_TRUE(WinIsWindowEnabled(frame));
  QMSG q;
  EXPECT_FALSE(WinGetMsg(s.hab, &q, NULLHANDLE, 0, 0));
  EXPECT_EQ(q.msg, static_cast<ULONG>(WM_QUIT));
  EXPECT_EQ(s.host.StepsLeft(), 1u);
}

TEST_F(MessageBox, HostQuitEndsTheBoxThroughTheMainWindow) {
  s.host.Then("signal", [](auto& h) { h.RequestQuit(pm::host::QuitReason::Signal); });
  EXPECT_EQ(Show(), static_cast<ULONG>(MBID_ERROR));
  // The client hears of the shutdown once, through its normal procedure, although its frame is
  // disabled at the time.
  EXPECT_EQ(Count(client, WM_SAVEAPPLICATION), 1u);
  QMSG q;
  EXPECT_FALSE(WinGetMsg(s.hab, &q, NULLHANDLE, 0, 0));
}

TEST_F(MessageBox, LongTextWrapsAndTheBoxGrowsToHoldIt) {
  const pm::gpi::Font& font = pm::gpi::SystemFont();
  LONG shortHeight = 0;
  s.host.Then("short", [&](auto& h) {
    // Height of a box with a short text, kept as the baseline for the long one.
    shortHeight = HostOf(h, Box())->outer.cy;
    h.Tap(Vk(VK_ENTER));
  });
  Show("Short.");
  s.host.Then("long", [&](auto& h) {
    const HWND box = Box();
    const HWND text = WinWindowFromID(box, 0xFFFF);
    RECTL r;
    WinQueryWindowRect(text, &r);
    EXPECT_LE(r.xRight, 60 * font.metrics.avgCharWidth + 8);
    // Lays the text out again in the static's real rectangle. If the box had measured it
    // differently, lines would be missing or characters left unconsumed.
    const auto layout = pm::gpi::LayoutText(font, kLong, {0, 0, r.xRight, r.yTop}, DT_WORDBREAK);
    EXPECT_GE(layout.lines.size(), 4u);
    EXPECT_EQ(layout.consumed, std::string(kLong).size());
    EXPECT_GE(layout.extent.y, 0);  // every line inside the static
    // The static lies inside the box, above the button.
    POINTL corners[2] = {{0, 0}, {r.xRight, r.yTop}};
    // Both corners are mapped into box coordinates, which include the border; hence the insets in
    // the checks that follow.
    WinMapWindowPoints(text, box, corners, 2);
    RECTL b;
    WinQueryWindowRect(box, &b);
    const auto* hw = HostOf(h, box);
    EXPECT_GE(corners[0].x, hw->insets.left);
    EXPECT_LE(corners[1].x, b.xRight - hw->insets.right);
    EXPECT_LE(corners[1].y, b.yTop - hw->insets.top);
    POINTL okTop{0, 0};
    RECTL okr;
    WinQueryWindowRect(WinWindowFromID(box, MBID_OK), &okr);
    okTop.y = okr.yTop;
    WinMapWindowPoints(WinWindowFromID(box, MBID_OK), box, &okTop, 1);
    // y grows upwards, so the button's top edge must lie below the static's bottom edge.
    EXPECT_LT(okTop.y, corners[0].y);
    EXPECT_GT(hw->outer.cy, shortHeight + 2 * font.metrics.maxBaselineExt);
    h.Tap(Vk(VK_ENTER));
  });
  EXPECT_EQ(Show(kLong), static_cast<ULONG>(MBID_OK));
}

TEST_F(MessageBox, PaintedBoxShowsIconTextAndButton) {
  s.host.Then("look", [&](auto& h) {
    const HWND box = Box();
    const auto* hw = HostOf(h, box);
    const auto& content = hw->content;
    // Counts the pixels of a child that satisfy match. The content image leaves out the border, so
    // the insets come off: a child at x 40 with a left inset of 4 starts at column 36.
    auto count = [&](HWND child, bool (*match)(pm::host::Argb)) {
      RECTL r;
      WinQueryWindowRect(child, &r);
      POINTL p{0, 0};
      WinMapWindowPoints(child, box, &p, 1);
      int n = 0;
      for (LONG y = 0; y < r.yTop; ++y)
        for (LONG x = 0; x < r.xRight; ++x)
          n += match(content.At(p.x - hw->insets.left + x, p.y - hw->insets.bottom + y));
      return n;
    };
    // Looks at blue and green only, each below 0x60; red does not matter.
    auto dark = [](pm::host::Argb c) { return (c & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60; };
    auto grey = [](pm::host::Argb c) { return c == 0xFFCCCCCC; };
    const HWND text = WinWindowFromID(box, 0xFFFF);
    const HWND ok = WinWindowFromID(box, MBID_OK);
    // Lower bounds, not exact counts, so the test does not hang on the shape of single glyphs.
    EXPECT_GT(count(text, dark), 60);
    EXPECT_GT(count(text, grey), 500);
    EXPECT_GT(count(ok, dark), 150);
    // The icon: yellow at the left of the text.
    int yellow = 0;
    for (int32_t y = 0; y < content.cy(); ++y)
      for (int32_t x = 0; x < 60; ++x) yellow += content.At(x, y) == 0xFFFFD820;
    EXPECT_GT(yellow, 150);
    if (const char* dir = std::getenv("NOCTRA_SHOT_DIR"))
      h.SavePng(std::string(dir) + "/msgbox.png");
    h.Tap(Vk(VK_ENTER));
  });
  EXPECT_EQ(Show(kLong), static_cast<ULONG>(MBID_OK));
}

TEST_F(MessageBox, WorksWithoutAnOwnerAndNests) {
  // The inner call runs its own loop inside this step and picks up the step queued just before it.
  // Once it returns, the outer box must be active and enabled again, or the final Enter would not
  // reach it.
  s.host.Then("inner", [&](auto& h) {
    const HWND outer = Box();
    // A second box from inside the first (as a timer handler might).
    s.host.Then("end inner", [](auto& h2) { h2.Tap(Vk(VK_ESC)); });
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, outer, "Inner", "Inner", 0, MB_OKCANCEL),
              static_cast<ULONG>(MBID_CANCEL));
    EXPECT_EQ(Box(), outer);
    EXPECT_TRUE(WinIsWindowEnabled(outer));
    h.Tap(Vk(VK_ENTER));
  });
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, NULLHANDLE, "No owner", "Alone", 0, MB_OK),
            static_cast<ULONG>(MBID_OK));
  EXPECT_TRUE(WinIsWindowEnabled(frame));
}

}  // namespace
