// SPDX-License-Identifier: MIT
// The wait-time slider through the whole program: built by the settings load with the loaded
// wait, read back at the end of every tick, blanked or not, and put back in its place on every
// WM_SIZE.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/context.h"
#include "support/app_run.h"

namespace {

using pm::host::headless::HeadlessHost;

// Follows the wait between its three homes: the slider's arm, Settings.waitMinutes and the "Time
// To Wait" entry. The load sets the arm, each one-second tick copies the arm into Settings, and
// the save at the end reads the arm once more and writes the file. Tests move the arm by pointer,
// key or message, then use Pass(1000) to let one tick read it. Arm and PutArm need a running
// program, so they are called from steps, while StoreWait has to come before Run for the load to
// see its text.
const char* kApp = "Tarvo's Noctra!";

// Asks for the arm in increments, not pixels, so the low word of the reply is directly the
// minutes, 0 to 60.
USHORT Arm() {
  return SHORT1FROMMR(WinSendMsg(hwndSlider, SLM_QUERYSLIDERINFO,
                                 MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), nullptr));
}

// Moves the arm without pointer or keyboard input. Settings keeps the old wait until the next tick
// or save reads the arm.
void PutArm(USHORT increment) {
  WinSendMsg(hwndSlider, SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE),
             MPFROMSHORT(increment));
}

// The stored "Time To Wait" text, if any.
std::optional<std::string> StoredWait() {
  HINI h = PrfOpenProfile(NULLHANDLE, "Noctra.INI");
  ULONG n = 0;
  std::optional<std::string> wait;
  if (PrfQueryProfileSize(h, kApp, "Time To Wait", &n)) {
    char buf[8] = "";
    PrfQueryProfileString(h, kApp, "Time To Wait", "", buf, sizeof buf);
    wait = buf;
  }
  PrfCloseProfile(h);
  return wait;
}

void StoreWait(const std::string& text) {
  HINI h = PrfOpenProfile(NULLHANDLE, "Noctra.INI");
  PrfWriteProfileString(h, kApp, "Time To Wait", text.c_str());
  PrfCloseProfile(h);
}

// Takes a point counted from the slider's lower left corner and gives the desktop position that
// the host's pointer calls expect.
pm::host::Point OnSlider(LONG x, LONG y) {
  POINTL p{x, y};
  WinMapWindowPoints(hwndSlider, HWND_DESKTOP, &p, 1);
  return {p.x, p.y};
}

pm::host::KeyEvent Vk(USHORT vk) {
  pm::host::KeyEvent k;
  k.vk = vk;
  return k;
}

TEST(WaitSlider, BuiltWithTheDefaultWaitAndItsThirteenLabels) {
  test::AppRun app;
  app.host.Then("built", [](auto&) {
    ASSERT_NE(hwndSlider, NULLHANDLE);
    const HWND control = WinWindowFromID(hwndMainFrame, FID_CLIENT);
    EXPECT_EQ(WinQueryWindow(hwndSlider, QW_PARENT), control);
    EXPECT_EQ(WinQueryWindow(hwndSlider, QW_OWNER), control);
    EXPECT_EQ(WinWindowFromID(control, ID_WAIT_SLIDER), hwndSlider);
    EXPECT_EQ(WinQueryWindowULong(hwndSlider, QWL_STYLE), 0x8003002au);
    char text[32];
    WinQueryWindowText(hwndSlider, sizeof text, text);
    EXPECT_STREQ(text, "Time to Wait");
    SWP swp;
    WinQueryWindowPos(hwndSlider, &swp);
    EXPECT_EQ(swp.x, 50);
    EXPECT_EQ(swp.y, 50);
    EXPECT_EQ(swp.cx, 350);
    EXPECT_EQ(swp.cy, 50);
    EXPECT_EQ(Arm(), 5);
    // There are 61 increments and a label on each multiple of 5, so 60 / 5 + 1 = 13 labels. The
    // others must answer with an empty text.
    for (USHORT n = 0; n <= 60; ++n) {
      // Filled beforehand, so a query that writes nothing fails instead of passing as an empty
      // label.
      char label[8] = "?";
      WinSendMsg(hwndSlider, SLM_QUERYSCALETEXT, MPFROM2SHORT(n, sizeof label), label);
      EXPECT_EQ(std::string(label), n % 5 == 0 ? std::to_string(n) : "") << n;
      EXPECT_EQ(SHORT1FROMMR(WinSendMsg(hwndSlider, SLM_QUERYTICKSIZE, MPFROMSHORT(n), nullptr)),
                5);
    }
  });
  // The first tick writes the arm's position over the loaded wait; an arm placed wrongly would
  // change the setting here.
  app.host.Pass(1000).Then("still 5 after the first tick",
                           [](auto&) { EXPECT_EQ(Settings.waitMinutes, 5); });
  EXPECT_EQ(app.Run(), 0);
}

TEST(WaitSlider, ArmAtZeroStopsTheWaitFromTheNextTickOnlyTheCornerBlanks) {
  test::AppRun app;
  // Away from the lower left corner, so nothing but idle time could blank the screen.
  app.host.PlacePointer({500, 400});
  app.host.Pass(1000)
      .Then("a click on the arm gives the focus",
            [](HeadlessHost& h) { h.Click(OnSlider(33, 10)); })
      .Then("home",
            [](HeadlessHost& h) {
              h.Tap(Vk(VK_HOME));
              h.PlacePointer({500, 400});
            })
      .Then("moved, not yet read",
            [](auto&) {
              EXPECT_EQ(Arm(), 0);
              EXPECT_EQ(Settings.waitMinutes, 5);
            })
      .Pass(1000)
      .Then("read at the end of the tick", [](auto&) { EXPECT_EQ(Settings.waitMinutes, 0); })
      .Pass(6 * 60000)
      .Then("six still minutes do not blank",
            [](HeadlessHost& h) {
              EXPECT_EQ(IdleState.blanked, 0u);
              EXPECT_EQ(IdleState.idleAccumMs, 0u);
              h.PlacePointer({0, 0});
            })
      .Pass(1000)
      .Then("the corner does", [](auto&) { EXPECT_EQ(IdleState.blanked, 1u); });
  EXPECT_EQ(app.Run(), 0);
}

TEST(WaitSlider, TheRightEndIsSixtyAndTheReadBackRunsWhileBlanked) {
  test::AppRun app;
  app.host.PlacePointer({0, 0});  // the lower-left corner: blanked from the first tick
  app.host.Pass(1000)
      .Then("blanked; the arm to the right end",
            [](auto&) {
              EXPECT_EQ(IdleState.blanked, 1u);
              // Set by message, because a key press would end the blanking that this test needs.
              PutArm(60);
            })
      .Pass(1000)
      .Then("read while blanked", [](auto&) {
        EXPECT_EQ(IdleState.blanked, 1u);
        EXPECT_EQ(Settings.waitMinutes, 60);
      });
  EXPECT_EQ(app.Run(), 0);
}

TEST(WaitSlider, AChangedWaitReachesTheProfileOnlyAtTheNextSave) {
  test::AppRun app;
  StoreWait("\x05");
  app.host.Then("drag the arm to 30", [](HeadlessHost& h) {
    h.MovePointer(OnSlider(33, 10));
    h.Press(OnSlider(33, 10), 1, true);
    // The arm for 30 stands at 8 + 30 * 5 = 158. The release is one pixel beyond it and still
    // counts as 30.
    h.MovePointer(OnSlider(8 + 150 + 1, 12));
    h.Press(OnSlider(8 + 150 + 1, 12), 1, false);
  });
  app.host.Pass(1000).Then("in memory only", [](auto&) {
    EXPECT_EQ(Settings.waitMinutes, 30);
    // The tick has changed the setting, but the file keeps its old character, code 5.
    EXPECT_EQ(StoredWait(), std::string("\x05"));
  });
  EXPECT_EQ(app.Run(), 0);
  // Hex 1E is 30.
  EXPECT_EQ(StoredWait(), std::string("\x1E"));  // the end saved the settings
}

// The tick reads the arm back once a second; the save reads it once more, so a move just
// before the end, with no tick between, is what the profile keeps, however the end comes.
TEST(WaitSlider, AMoveLessThanATickBeforeTheEndIsSaved) {
  struct End {
    const char* name;
    void (*end)(HeadlessHost&);
  };
  const End ends[] = {
      {"close",
       [](HeadlessHost& h) {
         h.RequestClose(pm::core::Ctx()->windows.Get(hwndMainFrame)->hostWindow);
       }},
      {"signal", [](HeadlessHost& h) { h.RequestQuit(pm::host::QuitReason::Signal); }},
  };
  for (const End& e : ends) {
    test::AppRun app;
    app.host.Pass(1000).Then("move the arm to 42 and end at once", [&](HeadlessHost& h) {
      // Moved and ended in the same step, so no tick can read the arm in between and the value
      // must come from the save's own read.
      PutArm(42);
      e.end(h);
    });
    EXPECT_EQ(app.Run(), 0) << e.name;
    EXPECT_EQ(StoredWait(), std::string("*")) << e.name;  // 42
    // The clock still shows the first tick's time; the next tick would have come at 2000.
    EXPECT_EQ(app.host.NowMs(), 1000u) << e.name << ": no tick came between";
  }
}

// Without a pointer: Tab takes the focus from the control window to the slider, whose keys then
// set the wait, and Tab or Shift+Tab brings it back; the menu keys work wherever it is.
TEST(WaitSlider, TabReachesTheSliderFromTheKeyboardAlone) {
  test::AppRun app;
  // Looked up at each call, since the window exists only while the program runs.
  const auto control = [] { return WinWindowFromID(hwndMainFrame, FID_CLIENT); };
  app.host.PlacePointer({500, 400});
  app.host.Pass(1000).Then("tab", [&](HeadlessHost& h) {
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), control());
    h.Tap(Vk(VK_TAB));
  });
  app.host.Then("on the slider; End, Left", [](HeadlessHost& h) {
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), hwndSlider);
    // End moves the arm to 60 and Left takes it back by one, which gives the 59 checked after the
    // tick.
    h.Tap(Vk(VK_END));
    h.Tap(Vk(VK_LEFT));
  });
  app.host.Pass(1000).Then("59; tab again", [](HeadlessHost& h) {
    EXPECT_EQ(Settings.waitMinutes, 59);
    h.Tap(Vk(VK_TAB));
  });
  app.host.Then("back on the control window; shift+tab", [&](HeadlessHost& h) {
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), control());
    auto k = Vk(VK_BACKTAB);
    k.shift = true;
    h.Tap(k);
  });
  app.host.Then("the slider again; F10 Escape", [](HeadlessHost& h) {
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), hwndSlider);
    // F10 opens the menu and Escape leaves it; the focus must return to the slider, not to the
    // control window.
    h.Tap(Vk(VK_F10));
    h.Tap(Vk(VK_ESC));
  });
  app.host.Then("the menu gave the slider its focus back", [](HeadlessHost&) {
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), hwndSlider);
    EXPECT_EQ(Settings.waitMinutes, 59);
  });
  EXPECT_EQ(app.Run(), 0);
}

// A keyboard-only user: Tab to the slider, the corner blanks, a key ends it, and the arrows
// move the slider again, as the main window has its active frame and focus back.
TEST(WaitSlider, TheSliderKeepsTheKeysAfterABlanking) {
  test::AppRun app;
  app.host.PlacePointer({500, 400});
  app.host.Pass(1000).Then("tab", [](HeadlessHost& h) { h.Tap(Vk(VK_TAB)); });
  app.host.Then("on the slider; to the corner", [](HeadlessHost& h) {
    ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), hwndSlider);
    // The pointer goes to the blanking corner while the slider has the focus, so the next tick
    // blanks with that focus to be restored.
    h.PlacePointer({0, 0});
  });
  app.host.Pass(1000).Then("blanked; a key ends it", [](HeadlessHost& h) {
    ASSERT_EQ(IdleState.blanked, 1u);
    h.Tap({VK_SPACE, ' ', 57, false, false});
  });
  app.host
      .Then("the main window has the keys again; right",
            [](HeadlessHost& h) {
              EXPECT_EQ(IdleState.blanked, 0u);
              // Both are checked because keys reach the slider only when its frame is active and
              // the focus inside it is back.
              EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), hwndMainFrame);
              EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), hwndSlider);
              h.Tap(Vk(VK_RIGHT));
              // Leaves the corner before the next tick, which would otherwise blank the screen
              // again.
              h.PlacePointer({500, 400});
            })
      .Pass(1000)
      .Then("read back", [](auto&) { EXPECT_EQ(Settings.waitMinutes, 6); });
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(StoredWait(), std::string("\x06"));
}

// The blanking comes while the menu is open: the menu ends, and afterwards the keys reach the
// slider that had them before F10, not the bar out of menu mode.
TEST(WaitSlider, AfterABlankingBegunInTheMenuTheSliderHasTheKeys) {
  test::AppRun app;
  app.host.PlacePointer({500, 400});
  app.host.Pass(1000).Then("tab, F10, down", [](HeadlessHost& h) {
    h.Tap(Vk(VK_TAB));
    h.Tap(Vk(VK_F10));
    h.Tap(Vk(VK_DOWN));
  });
  app.host.Then("the pull-down open; to the corner", [](HeadlessHost& h) {
    ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), hwndMenu);
    h.PlacePointer({0, 0});
  });
  app.host.Pass(1000).Then("blanked; out of the corner", [](HeadlessHost& h) {
    ASSERT_EQ(IdleState.blanked, 1u);
    h.PlacePointer({500, 400});
  });
  app.host.Pass(1000).Then("escape, right", [](HeadlessHost& h) {
    EXPECT_EQ(IdleState.blanked, 0u);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), hwndSlider);
    h.Tap(Vk(VK_ESC));
    h.Tap(Vk(VK_RIGHT));
  });
  app.host.Pass(1000).Then("read back", [](auto&) { EXPECT_EQ(Settings.waitMinutes, 6); });
  EXPECT_EQ(app.Run(), 0);
}

// Another program has the keys when the blanking begins (the user clicked an xterm): when it
// ends, the main window is active again in the program's eyes only; the host is not asked for
// the keys. Once the user gives the main window the keys, the next blanking gives them back.
TEST(WaitSlider, AnotherProgramsKeysStayWithItAfterABlanking) {
  test::AppRun app;
  pm::host::WindowId main = 0;
  int activations = 0;
  app.host.PlacePointer({500, 400});
  app.host.Pass(1000).Then("another program takes the keys; to the corner", [&](HeadlessHost& h) {
    main = pm::core::Ctx()->windows.Get(hwndMainFrame)->hostWindow;
    h.OtherProgramTakesTheKeys();
    h.PlacePointer({0, 0});
  });
  app.host.Pass(1000).Then("blanked; out of the corner", [&](HeadlessHost& h) {
    ASSERT_EQ(IdleState.blanked, 1u);
    activations = h.Find(main)->activations;
    h.PlacePointer({500, 400});
  });
  for (const char* round : {"first", "second"}) {
    app.host.Pass(1000).Then(std::string("the keys stayed, ") + round, [&](HeadlessHost& h) {
      EXPECT_EQ(IdleState.blanked, 0u);
      EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), hwndMainFrame);
      EXPECT_EQ(h.Active(), 0u);
      EXPECT_EQ(h.Find(main)->activations, activations);
      h.PlacePointer({0, 0});
    });
    app.host.Pass(1000).Then("blanked; out", [&](HeadlessHost& h) {
      ASSERT_EQ(IdleState.blanked, 1u);
      activations = h.Find(main)->activations;
      h.PlacePointer({500, 400});
    });
  }
  app.host.Pass(1000).Then("the keys stayed; the user clicks the window", [&](HeadlessHost& h) {
    EXPECT_EQ(h.Active(), 0u);
    h.UserActivates(main);
    h.PlacePointer({0, 0});
  });
  app.host.Pass(1000).Then("blanked again; out", [&](HeadlessHost& h) {
    ASSERT_EQ(IdleState.blanked, 1u);
    activations = h.Find(main)->activations;
    h.PlacePointer({500, 400});
  });
  app.host.Pass(1000).Then("the keys came back", [&](HeadlessHost& h) {
    EXPECT_EQ(IdleState.blanked, 0u);
    EXPECT_EQ(h.Active(), main);
    EXPECT_EQ(h.Find(main)->activations, activations + 1);
  });
  EXPECT_EQ(app.Run(), 0);
}

struct StoredCase {
  const char* name;
  std::string text;  // "Time To Wait" as stored
  LONG loaded;       // what the load makes of it
};

void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

class OutOfRangeWait : public ::testing::TestWithParam<StoredCase> {};

// The load keeps an odd wait as it is, and the first tick replaces it with the arm's position.
// Negative values end at 60 and not at 0: as an unsigned 16-bit position, -56 is 65480, far past
// the last increment.
TEST_P(OutOfRangeWait, EndsAsWhatTheSliderReportsAfterTheFirstTick) {
  const StoredCase& c = GetParam();
  test::AppRun app;
  StoreWait(c.text);
  app.host.Then("loaded", [&](auto&) {
    EXPECT_EQ(Settings.waitMinutes, c.loaded);
    // A position past the last increment stands on the last.
    EXPECT_EQ(Arm(), 60);
  });
  app.host.Pass(1000).Then("the first tick", [](auto&) {
    EXPECT_EQ(Settings.waitMinutes, static_cast<LONG>(Arm()));
    EXPECT_EQ(Settings.waitMinutes, 60);
  });
  EXPECT_EQ(app.Run(), 0);
}

// The stored character's code is the wait: "d" is 100, and C8 is 200, or -56 in a signed char. The
// labels serve directly as test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stored, OutOfRangeWait,
                         ::testing::Values(StoredCase{"code_200_negative", "\xC8", -56},
                                           StoredCase{"code_255_negative", "\xFF", -1},
                                           StoredCase{"code_100_too_long", "d", 100}),
                         [](const auto& info) { return std::string(info.param.name); });

// A message to a window that no longer exists answers 0, and the tick takes that 0 as the wait.
TEST(WaitSlider, WithoutASliderTheWaitBecomesZero) {
  test::AppRun app;
  app.host.Then("the slider goes", [](auto&) { WinDestroyWindow(hwndSlider); });
  app.host.Pass(1000).Then("read back as 0", [](auto&) { EXPECT_EQ(Settings.waitMinutes, 0); });
  EXPECT_EQ(app.Run(), 0);
}

TEST(WaitSlider, EverySizeChangePutsItBackAt50By50) {
  test::AppRun app;
  auto expectInPlace = [](const char* when) {
    SWP swp;
    WinQueryWindowPos(hwndSlider, &swp);
    EXPECT_EQ(swp.x, 50) << when;
    EXPECT_EQ(swp.y, 50) << when;
    EXPECT_EQ(swp.cx, 350) << when;
    EXPECT_EQ(swp.cy, 50) << when;
    EXPECT_TRUE(WinIsWindowVisible(hwndSlider)) << when;
  };
  // Turns the frame's handle into the host's window id, which the host's calls need, at the moment
  // a step asks for it.
  auto host = [] { return pm::core::Ctx()->windows.Get(hwndMainFrame)->hostWindow; };
  app.host
      .Then(
          "moved away",
          [](auto&) { WinSetWindowPos(hwndSlider, HWND_TOP, 5, 7, 100, 20, SWP_MOVE | SWP_SIZE); })
      .Then("maximise",
            [&](HeadlessHost& h) { h.UserSetState(host(), pm::host::ShowState::Maximized); })
      .Then("maximised",
            [&](auto&) {
              RECTL r;
              WinQueryWindowRect(WinWindowFromID(hwndMainFrame, FID_CLIENT), &r);
              // The normal window is 450 wide, so more than 700 shows that the maximizing really
              // took place.
              EXPECT_GT(r.xRight, 700);
              expectInPlace("maximised");
              // Displaced again; otherwise the check after the restore would pass on the position
              // left by the maximizing.
              WinSetWindowPos(hwndSlider, HWND_TOP, 5, 7, 100, 20, SWP_MOVE | SWP_SIZE);
            })
      .Then("restore",
            [&](HeadlessHost& h) { h.UserSetState(host(), pm::host::ShowState::Normal); })
      .Then("restored", [&](auto&) { expectInPlace("restored"); });
  EXPECT_EQ(app.Run(), 0);
}

}  // namespace
