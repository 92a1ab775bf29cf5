// SPDX-License-Identifier: MIT
// The Activation Corner and About dialogs and the three help boxes, through the whole program:
// the corner dialog's cases as a table, each help box shown once per choice, the About dialog's
// picture and texts, and what keeps running while a dialog is up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/context.h"
#include "kit/kit.h"
#include "support/app_run.h"

namespace {

using pm::host::KeyEvent;
using pm::host::Point;
using pm::host::WindowId;
using pm::host::headless::HeadlessHost;

KeyEvent Vk(USHORT vk) {
  KeyEvent k;
  k.vk = vk;
  return k;
}

HWND Control() { return WinWindowFromID(hwndMainFrame, FID_CLIENT); }
void Command(USHORT id) { WinPostMsg(Control(), WM_COMMAND, MPFROMSHORT(id), 0); }
HWND Active() { return WinQueryActiveWindow(HWND_DESKTOP); }

const pm::host::headless::HostWindow* HostOf(HeadlessHost& h, HWND hwnd) {
  const auto* w = pm::core::Ctx()->windows.Get(hwnd);
  return w ? h.Find(w->hostWindow) : nullptr;
}

constexpr size_t kMainFrameOnly = 1;

// Frames, message boxes and dialogs on the screen; the menu's pull-downs are not counted.
size_t Frames(HeadlessHost& h) {
  size_t n = 0;
  for (pm::host::WindowId id : h.Windows())
    n += h.Find(id)->spec.kind == pm::host::WindowKind::Frame;
  return n;
}

Point Middle(HWND hwnd) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  POINTL p{r.xRight / 2, r.yTop / 2};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
  return {p.x, p.y};
}

// The corner button that is on in the open dialog, or 0.
ULONG Checked(HWND dlg) {
  for (ULONG id = ID_CORNER_LOWER_LEFT; id <= ID_CORNER_LOWER_RIGHT; ++id)
    if (SHORT1FROMMR(WinSendDlgItemMsg(dlg, id, BM_QUERYCHECK, 0, 0))) return id;
  return 0;
}

bool CornerDialogUp() { return WinQueryWindowUShort(Active(), QWS_ID) == IDD_ACTIVATION_CORNER; }

// One use of the Activation Corner dialog: the corner in force when it opens, what the user does
// (one step each), and what must hold when it has gone.
struct CornerCase {
  const char* what;
  ULONG before;
  ULONG checkedAtOpen;
  std::vector<std::function<void(HeadlessHost&)>> steps;
  ULONG after;
};

auto ClickOn(ULONG id) {
  return [id](HeadlessHost& h) { h.Click(Middle(WinWindowFromID(Active(), id))); };
}
auto Tap(USHORT vk) {
  return [vk](HeadlessHost& h) { h.Tap(Vk(vk)); };
}
// The setting changes with the click, before the dialog is left.
auto Expect(ULONG corner) {
  return [corner](HeadlessHost&) {
    EXPECT_EQ(Settings.activationCorner, corner);
    EXPECT_TRUE(CornerDialogUp());
  };
}

TEST(CornerDialog, ChoosesTheCornerAtOnceAndKeepsTheLastClick) {
  const std::vector<CornerCase> cases = {
      {"the default opens with the lower left on and focused",
       ID_CORNER_LOWER_LEFT,
       ID_CORNER_LOWER_LEFT,
       {[](HeadlessHost&) {
          EXPECT_EQ(WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID),
                    ID_CORNER_LOWER_LEFT);
        },
        Tap(VK_ENTER)},
       ID_CORNER_LOWER_LEFT},
      {"a click on the upper right, then Escape, leaves the upper right",
       ID_CORNER_LOWER_LEFT,
       ID_CORNER_LOWER_LEFT,
       {ClickOn(ID_CORNER_UPPER_RIGHT), Expect(ID_CORNER_UPPER_RIGHT), Tap(VK_ESC)},
       ID_CORNER_UPPER_RIGHT},
      {"several clicks, then OK, leave the last",
       ID_CORNER_LOWER_LEFT,
       ID_CORNER_LOWER_LEFT,
       {ClickOn(ID_CORNER_UPPER_LEFT), Expect(ID_CORNER_UPPER_LEFT), ClickOn(ID_CORNER_LOWER_RIGHT),
        Expect(ID_CORNER_LOWER_RIGHT), ClickOn(ID_CORNER_UPPER_RIGHT),
        Expect(ID_CORNER_UPPER_RIGHT), ClickOn(DID_OK)},
       ID_CORNER_UPPER_RIGHT},
      {"a double click stores its id and leaves the dialog open",
       ID_CORNER_UPPER_LEFT,
       ID_CORNER_UPPER_LEFT,
       {[](HeadlessHost& h) {
          const Point p = Middle(WinWindowFromID(Active(), ID_CORNER_LOWER_RIGHT));
          h.Click(p);
          h.Click(p);
        },
        Expect(ID_CORNER_LOWER_RIGHT), Tap(VK_ESC)},
       ID_CORNER_LOWER_RIGHT},
      {"a stored value no button has opens with none on, and OK keeps it",
       300,
       0,
       {Tap(VK_ENTER)},
       300},
      {"the keyboard: Down moves the check to the upper right, Enter closes",
       ID_CORNER_LOWER_LEFT,
       ID_CORNER_LOWER_LEFT,
       {Tap(VK_DOWN), Expect(ID_CORNER_UPPER_RIGHT), Tap(VK_ENTER)},
       ID_CORNER_UPPER_RIGHT},
  };
  test::AppRun app;
  for (const CornerCase& c : cases) {
    app.host.Then(c.what, [&c](HeadlessHost& h) {
      h.PlacePointer({100, 100});
      Settings.activationCorner = c.before;
      Command(IDM_ACTIVATION_CORNER);
    });
    app.host.Then("open", [&c](HeadlessHost&) {
      ASSERT_TRUE(CornerDialogUp()) << c.what;
      EXPECT_EQ(Checked(Active()), c.checkedAtOpen) << c.what;
      EXPECT_FALSE(WinIsWindowEnabled(hwndMainFrame)) << c.what;
    });
    for (const auto& step : c.steps) app.host.Then(c.what, step);
    app.host.Then("gone", [&c](HeadlessHost&) {
      EXPECT_FALSE(CornerDialogUp()) << c.what;
      EXPECT_EQ(Settings.activationCorner, c.after) << c.what;
      EXPECT_EQ(Active(), hwndMainFrame) << c.what;
      EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), Control()) << c.what;
    });
  }
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.host.StepsLeft(), 0u);
}

TEST(CornerDialog, TheChosenCornerBlanksFromTheNextTickWhileTheDialogIsOpen) {
  test::AppRun app;
  app.host.PlacePointer({100, 100});
  app.host.Then("open", [](HeadlessHost&) { Command(IDM_ACTIVATION_CORNER); })
      .Then("choose", ClickOn(ID_CORNER_UPPER_RIGHT))
      .Then("the old corner",
            [](HeadlessHost& h) {
              h.MovePointer({0, 0});
            })
      .Pass(1000)
      .Then("the new corner",
            [](HeadlessHost& h) {
              EXPECT_EQ(IdleState.blanked, 0u);
              h.MovePointer({1023, 767});
            })
      .Pass(1000)
      .Then("blanked",
            [](HeadlessHost& h) {
              EXPECT_EQ(IdleState.blanked, 1u);
              EXPECT_NE(IdleState.hwndBlankFrame, NULLHANDLE);
              h.MovePointer({500, 300});
            })
      .Pass(1000)
      .Then("back",
            [](HeadlessHost& h) {
              EXPECT_EQ(IdleState.blanked, 0u);
              // The dialog has the keys again: Enter is its OK.
              EXPECT_TRUE(CornerDialogUp());
              h.Tap(Vk(VK_ENTER));
            })
      .Then("closed", [](HeadlessHost&) { EXPECT_FALSE(CornerDialogUp()); });
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.host.StepsLeft(), 0u);
}

struct HelpCase {
  USHORT command;
  const char* caption;
  const char* text;
};

TEST(HelpBoxes, EachChoiceShowsItsOwnBoxOnceAndTheSameAgain) {
  const HelpCase cases[] = {
      {IDM_INFO, "Info . . .",
       "Tarvo's Noctra! is a simple screen saver; it blanks the screen. This simple screen saver "
       "is for OS/2 servers, power-users, and systems where resources (not to mention "
       "stability) are too precious to waste on fancy, yet useless, screen savers."},
      {IDM_USAGE, "Usage . . .",
       "Tarvo's Noctra! automatically blanks the screen after a period of inactivity. To enable "
       "screen saver manually, move mouse cursor to a corner you have chosen as the "
       "'Activation Corner'."},
      {IDM_CONFIGURE_HELP, "Configure . . .",
       "'Activation Corner' allows you to choose a corner where the saver can be enabled "
       "manually. If 'Minimize On Load' is checked, Tarvo's Noctra will load as an icon the "
       "next time it loads. The 'Time to Wait' slider will allow you to set the period of "
       "inactivity before blanking the screen. If this value is set to zero, screen blanking "
       "can only occur manually."},
  };
  test::AppRun app;
  for (const HelpCase& c : cases) {
    for (int round = 0; round < 2; ++round) {
      app.host.Then(c.caption, [&c](HeadlessHost&) { Command(c.command); });
      app.host.Then("look", [&c](HeadlessHost& h) {
        const HWND box = Active();
        ASSERT_NE(box, hwndMainFrame) << c.caption;
        EXPECT_EQ(Frames(h), kMainFrameOnly + 1) << c.caption;  // one box, no other
        EXPECT_EQ(HostOf(h, box)->title, c.caption);
        const HWND text = WinWindowFromID(box, 0xFFFF);
        char buf[512] = {};
        WinQueryWindowText(text, sizeof buf, buf);
        EXPECT_STREQ(buf, c.text);
        // Wrapped: several lines of the system font.
        EXPECT_TRUE(WinQueryWindowULong(text, QWL_STYLE) & DT_WORDBREAK);
        RECTL r;
        WinQueryWindowRect(text, &r);
        EXPECT_GE(r.yTop, 2 * pm::kit::Metrics(NULLHANDLE).height) << c.caption;
        // One button, OK, the default.
        int buttons = 0;
        for (HWND k = WinQueryWindow(box, QW_BOTTOM); k; k = WinQueryWindow(k, QW_PREV))
          buttons += (LONGFROMMR(WinSendMsg(k, WM_QUERYDLGCODE, 0, 0)) & DLGC_PUSHBUTTON) ? 1 : 0;
        EXPECT_EQ(buttons, 1);
        const HWND ok = WinWindowFromID(box, MBID_OK);
        WinQueryWindowText(ok, sizeof buf, buf);
        EXPECT_STREQ(buf, "OK");
        // The exclamation icon, drawn in yellow left of the text.
        const auto& content = HostOf(h, box)->content;
        int yellow = 0;
        for (int32_t y = 0; y < content.cy(); ++y)
          for (int32_t x = 0; x < 60; ++x) yellow += content.At(x, y) == 0xFFFFD820;
        EXPECT_GT(yellow, 150) << c.caption;
        h.Tap(Vk(VK_ENTER));
      });
      app.host.Then("closed", [&c](HeadlessHost& h) {
        EXPECT_EQ(Active(), hwndMainFrame) << c.caption;
        EXPECT_EQ(Frames(h), kMainFrameOnly) << c.caption;
      });
    }
  }
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.host.StepsLeft(), 0u);
}

// The About dialog: the picture whole at (0, 24) units with the row of four texts and the
// notice line under it, none of them under the decorations; ticks go on; Escape or Close ends it.
TEST(AboutDialog, ShowsThePictureAndItsTextsAndClosesOnEscapeAndOnClose) {
  test::AppRun app;
  app.host.PlacePointer({500, 400});  // in no corner
  const auto picture = pm::kit::LoadImage(RT_BITMAP, ID_ABOUT_BITMAP);
  ASSERT_TRUE(picture);
  for (int way = 0; way < 2; ++way) {
    app.host.Then("open", [](HeadlessHost&) { Command(IDM_ABOUT); });
    app.host.Then("look", [&](HeadlessHost& h) {
      const HWND about = Active();
      ASSERT_EQ(WinQueryWindowUShort(about, QWS_ID), IDD_ABOUT);
      const auto* hw = HostOf(h, about);
      SWP frame{};
      WinQueryWindowPos(about, &frame);
      // The picture's static stands on (0, 24) units, 3 pixels each, at the picture's size.
      const HWND bitmap = WinQueryWindow(about, QW_BOTTOM);
      SWP pos{};
      WinQueryWindowPos(bitmap, &pos);
      EXPECT_EQ(pos.x, 0);
      EXPECT_EQ(pos.y, 72);
      EXPECT_EQ(pos.cx, picture->cx);
      EXPECT_EQ(pos.cy, picture->cy);
      EXPECT_LE(pos.y + pos.cy, frame.cy - hw->insets.top);
      // What the user sees: every pixel of the picture but the column under the left border.
      const auto& content = hw->content;
      int wrong = 0;
      for (LONG y = 0; y < picture->cy; ++y)
        for (LONG x = hw->insets.left; x < picture->cx; ++x) {
          const uint32_t want =
              picture->argb[static_cast<size_t>((picture->cy - 1 - y) * picture->cx + x)];
          wrong += content.At(pos.x + x - hw->insets.left, pos.y + y - hw->insets.bottom) != want;
        }
      EXPECT_EQ(wrong, 0);
      // The four texts in a row and the notice line, each wide enough for its text.
      struct Text {
        const char* text;
        LONG x, y;
      };
      const Text texts[] = {{"Version", 15, 39},
                            {"2.0", 105, 39},
                            {"by", 165, 39},
                            {"Palvane International", 210, 39},
                            {nullptr, 15, 9}};
      HWND k = WinQueryWindow(bitmap, QW_PREV);
      for (const Text& t : texts) {
        ASSERT_NE(k, NULLHANDLE);
        char buf[128] = {};
        WinQueryWindowText(k, sizeof buf, buf);
        if (t.text) {
          EXPECT_STREQ(buf, t.text);
        }
        SWP p{};
        WinQueryWindowPos(k, &p);
        EXPECT_EQ(p.x, t.x) << buf;
        EXPECT_EQ(p.y, t.y) << buf;
        EXPECT_GE(p.cx, pm::kit::TextWidth(k, buf)) << buf;
        EXPECT_GE(p.cy, pm::kit::Metrics(k).height) << buf;
        EXPECT_GE(p.x, hw->insets.left) << buf;
        EXPECT_GE(p.y, hw->insets.bottom) << buf;
        EXPECT_LE(p.x + p.cx, frame.cx - hw->insets.right) << buf;
        EXPECT_LT(p.y + p.cy, pos.y) << buf;  // under the picture
        k = WinQueryWindow(k, QW_PREV);
      }
      EXPECT_EQ(k, NULLHANDLE);  // nothing else, no button
      if (const char* dir = std::getenv("NOCTRA_SHOTS")) h.SavePng(std::string(dir) + "/about.png");
      app.Take();
    });
    app.host.Pass(1000);
    app.host.Then("leave", [&app, way](HeadlessHost& h) {
      const auto ticks = app.Take();
      EXPECT_GE(std::count(ticks.begin(), ticks.end(), ULONG{WM_TIMER}), 1);
      if (way == 0) {
        h.Tap(Vk(VK_ESC));
      } else {
        h.RequestClose(pm::core::Ctx()->windows.Get(Active())->hostWindow);
      }
    });
    app.host.Then("closed", [](HeadlessHost&) { EXPECT_EQ(Active(), hwndMainFrame); });
  }
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.host.StepsLeft(), 0u);
}

}  // namespace
