// SPDX-License-Identifier: MIT
// The real program on headless sway and on KWin: its main window as the compositor shows it,
// the menu, the dialogs, the corner and a move out, two outputs, the profile saved at close, a
// minimised start; on sway alone the bus, the slider, outputs that come and the compositor gone;
// and on weston, which has no layer shell nor idle protocol, refused.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "wayland/session.h"

namespace wltest {
namespace {

constexpr uint32_t kPaleGray = 0xCCCCCC;  // CLR_PALEGRAY: the client's background

class OnSway : public Session {};

// The cases that matter, on each compositor.
class OnCompositor : public OnDesk<> {};

INSTANTIATE_TEST_SUITE_P(Compositors, OnCompositor, Desks(),
                         [](const auto& info) { return KindName(info.param); });

TEST_P(OnCompositor, MainWindowIsAToplevelWithTitleAndAppId) {
  StartApp();
  EXPECT_EQ(AppId("Tarvo's Noctra!"), "noctra");
  // Fixed in size, so a tiling compositor floats it rather than tiling it over the output.
  EXPECT_EQ(Content("Tarvo's Noctra!").cx, 448);
  if (Desk() == Kind::Sway) {
    const std::string tree = Tree();
    EXPECT_NE(tree.find("\"type\": \"floating_con\""), std::string::npos) << tree;
  }
  // Its content is drawn: the client's pale gray is on the screen.
  EXPECT_TRUE(WaitFor([&] {
    const Shot s = Shoot();
    int gray = 0;
    for (uint32_t p : s.rgb) gray += p == kPaleGray;
    return gray > 448 * 100;
  })) << Output();
}

TEST_P(OnCompositor, CornerBlanksAndAMoveOutEndsIt) {
  StartApp();
  pointer->Move(0, 767);  // the lower-left corner, the default
  ASSERT_TRUE(WaitFor([&] { return Black(); })) << "the corner did not blank the screen\n"
                                                << Output();
  pointer->Move(500, 300);
  EXPECT_TRUE(WaitFor([&] { return !Black(); })) << "a move out of the corner left it black";
}

// The session bus's service, as on X11: asked to blank and to end it, and asked its state.
class BusOnSway : public OnSway {
 protected:
  void SetUp() override {
    sessionBus = true;
    OnSway::SetUp();
  }
};

TEST_F(BusOnSway, SetActiveBlanksAndEndsItAndGetActiveTells) {
  StartApp();
  ASSERT_TRUE(WaitFor([&] { return !CallService("GetActive").empty(); }))
      << "the service was never offered\n"
      << Output();
  EXPECT_EQ(CallService("GetActive"), "(false,)\n");
  EXPECT_EQ(CallService("SetActive", "true"), "(true,)\n");
  ASSERT_TRUE(WaitFor([&] { return Black(); })) << "SetActive(true) did not blank\n" << Output();
  EXPECT_EQ(CallService("GetActive"), "(true,)\n");
  EXPECT_EQ(CallService("SetActive", "false"), "(true,)\n");
  EXPECT_TRUE(WaitFor([&] { return !Black(); })) << "SetActive(false) left it black";
  EXPECT_EQ(CallService("GetActive"), "(false,)\n");
  // The idle time as the compositor tells it: seconds without input, 0 once input resumes.
  const auto idleSeconds = [&] {
    const std::string r = CallService("GetSessionIdleTime");
    return r.rfind("(uint32 ", 0) == 0 ? std::atoi(r.c_str() + 8) : -1;
  };
  EXPECT_TRUE(WaitFor([&] { return idleSeconds() >= 2; })) << "the idle time did not grow";
  pointer->Move(layoutWidth() / 2 + 40, 320);
  EXPECT_TRUE(WaitFor([&] { return idleSeconds() == 0; })) << "input left the idle time running";
}

TEST_P(OnCompositor, CloseFromTheCompositorSavesTheProfileAndEnds) {
  std::ofstream(dir + "/Noctra.INI") << "[\"Tarvo's Noctra!\"]\n\"Time To Wait\" = \"\\x07\"\n";
  StartApp();
  ASSERT_GT(Shown("Tarvo's Noctra!").cx, 0);
  CloseMainWindow();  // what the window's close button asks: xdg_toplevel.close
  ASSERT_EQ(WaitExit(patience), 0) << Output();
  EXPECT_NE(Profile().find("\"Minimize On Load\""), std::string::npos) << Profile();
  EXPECT_NE(Profile().find("\"Time To Wait\" = \"\\x07\""), std::string::npos) << Profile();
}

// The wait the profile holds, -1 when none.
int SavedWait(const std::string& profile) {
  const std::string key = "\"Time To Wait\" = \"\\x";
  const size_t at = profile.find(key);
  return at == std::string::npos ? -1 : std::stoi(profile.substr(at + key.size(), 2), nullptr, 16);
}

TEST_F(OnSway, RightHeldOnTheSliderRepeatsAsTheCompositorSays) {
  StartApp();
  const Box c = Shown("Tarvo's Noctra!");
  ASSERT_GT(c.cx, 0);
  pointer->Move(c.x + 83, c.y + 118);  // the arm on 5: a click gives the slider the keys
  pointer->Click();
  // sway's repeat: 600 ms, then 25 a second; held 1.5 s, some twenty minutes more.
  Capture("wtype -s 100 -P Right -s 1500 -p Right 2>&1");
  CloseMainWindow();
  ASSERT_EQ(WaitExit(patience), 0) << Output();
  const int wait = SavedWait(Profile());
  EXPECT_GE(wait, 15) << Profile();
  EXPECT_LE(wait, 40) << "the repeat did not stop at the release\n" << Profile();
}

TEST_F(OnSway, TheCompositorGoneEndsItInOrderWithTheProfileSaved) {
  StartApp();
  ASSERT_GT(Shown("Tarvo's Noctra!").cx, 0);
  pointer.reset();
  compositor.reset();
  ASSERT_EQ(WaitExit(patience), 0) << Output();
  EXPECT_NE(Profile().find("\"Time To Wait\" = \"\\x05\""), std::string::npos) << Profile();
}

TEST_P(OnCompositor, F10DownDownEnterTurnsMinimizeOnLoadOnAndTheSaveKeepsIt) {
  StartApp();
  const Box c = Shown("Tarvo's Noctra!");
  ASSERT_GT(c.cx, 0);
  const Shot before = Shoot();
  Keys("F10 Down");
  ASSERT_TRUE(WaitFor([&] { return Differs(before, Shoot(), c.x + 10, c.y + 40, 100, 60); }))
      << "no pull-down";
  Keys("Down Return");
  ASSERT_TRUE(WaitFor([&] { return !Differs(before, Shoot(), c.x + 10, c.y + 40, 100, 60); }))
      << "the menu stayed open";
  CloseMainWindow();
  ASSERT_EQ(WaitExit(patience), 0) << Output();
  EXPECT_NE(Profile().find("\"Minimize On Load\" = \"TRUE\""), std::string::npos) << Profile();
}

// Minimize On Load asks the compositor to minimise the main window as it maps (sway does not
// honour the request: there is nothing to see there).
class MinimizingCompositor : public OnDesk<> {};

INSTANTIATE_TEST_SUITE_P(Compositors, MinimizingCompositor, ::testing::Values(Kind::KWin),
                         [](const auto& info) { return KindName(info.param); });

TEST_P(MinimizingCompositor, MinimizeOnLoadStartsMinimized) {
  std::ofstream(dir + "/Noctra.INI") << "[\"Tarvo's Noctra!\"]\n\"Minimize On Load\" = \"TRUE\"\n";
  StartApp();
  const auto minimized = [&] {
    for (const auto& w : kwin->Windows())
      if (w.caption == "Tarvo's Noctra!") return w.minimized;
    return false;
  };
  EXPECT_TRUE(WaitFor(minimized)) << "the main window was not minimised\n" << Output();
  // And the corner still blanks meanwhile: the cover comes, a surface of no app over the whole
  // output (KWin's desktop is black without a wallpaper, so a screenshot cannot tell).
  const auto covered = [&] {
    for (const auto& w : kwin->Windows())
      if (w.appId.empty() && w.cx == layoutWidth() && w.cy == layoutHeight()) return true;
    return false;
  };
  EXPECT_FALSE(covered());
  pointer->Move(0, layoutHeight() - 1);
  EXPECT_TRUE(WaitFor(covered)) << "the corner did not blank while minimised";
}

TEST_F(OnSway, TheSlidersRightArrowAddsAMinuteThatTheSaveKeeps) {
  StartApp();
  const Box c = Shown("Tarvo's Noctra!");
  ASSERT_GT(c.cx, 0);
  pointer->Move(c.x + 391, c.y + 118);  // the right arrow button, after the shaft
  pointer->Click();
  Keep("slider");
  CloseMainWindow();
  ASSERT_EQ(WaitExit(patience), 0) << Output();
  EXPECT_NE(Profile().find("\"Time To Wait\" = \"\\x06\""), std::string::npos) << Profile();
}

// Two outputs, tops in line, the lower right corner set: it is the right output's own lower
// right, and the cover is on both. On sway of unequal size, so the desktop's lower right corner
// lies on neither; KWin's virtual outputs are all of one size.
class TwoOutputs : public OnDesk<> {
 protected:
  TwoOutputs() {
    options.outputs = {{1024, 768}, Desk() == Kind::Sway ? OutputSize{800, 600} : OutputSize{}};
  }
};

INSTANTIATE_TEST_SUITE_P(Compositors, TwoOutputs, Desks(),
                         [](const auto& info) { return KindName(info.param); });

TEST_P(TwoOutputs, TheLowerRightCornerIsTheRightOutputsAndBlanksBoth) {
  std::ofstream(dir + "/Noctra.INI")
      << "[\"Tarvo's Noctra!\"]\n\"Activation Corner\" = <E0 00 00 00>\n";
  const OutputSize left = options.outputs[0], right = options.outputs[1];
  StartApp();
  pointer->Move(left.cx - 1, left.cy - 1);  // the left output's lower right: no corner
  ASSERT_GT(Shown("Tarvo's Noctra!").cx, 0);
  ASSERT_EQ(Shoot().cx, left.cx + right.cx) << "not two outputs";
  pointer->Move(left.cx + right.cx - 1, right.cy - 1);
  const bool blanked = WaitFor([&] {
    const Shot b = Shoot();
    return b.All(0, 0, left.cx, left.cy, 0x000000) &&
           b.All(left.cx, 0, right.cx, right.cy, 0x000000);
  });
  Keep("two-outputs");
  ASSERT_TRUE(blanked) << "the corner did not blank both outputs\n" << Output();
  pointer->Move(left.cx + right.cx / 2, 300);
  // (KWin's desktop without a wallpaper is black: the main window shows the desktop is back.)
  EXPECT_TRUE(WaitFor([&] { return !Black(); })) << "a move out of the corner left it black";
}

TEST_F(OnSway, AnOutputThatComesDuringABlankingIsCoveredToo) {
  StartApp();
  ASSERT_GT(Shown("Tarvo's Noctra!").cx, 0);
  pointer->Move(0, 767);
  ASSERT_TRUE(WaitFor([&] { return Black(); })) << Output();
  // A second headless output (wlroots' default size), placed right of the first.
  Capture("swaymsg -s '" + compositor->SwaySocket() + "' create_output 2>&1");
  EXPECT_TRUE(WaitFor([&] {
    const Shot s = Shoot();
    return s.cx > 1024 && s.All(0, 0, 1024, 768, 0) && s.All(1024, 0, s.cx - 1024, s.cy, 0);
  })) << "the new output was left uncovered";
}

TEST_P(OnCompositor, MenuOpensUnderItsTitleAndEscapeOrAClickOutsideClosesIt) {
  StartApp();
  const Box c = Shown("Tarvo's Noctra!");
  ASSERT_EQ(c.cx, 448);
  const Shot before = Shoot();
  // "Configure", the first title of the bar.
  pointer->Move(c.x + 40, c.y + 12);
  pointer->Click();
  ASSERT_TRUE(WaitFor([&] { return Differs(before, Shoot(), c.x + 10, c.y + 40, 100, 60); }))
      << "no pull-down under the title";
  Keep("configure");
  Key("Escape");
  EXPECT_TRUE(WaitFor([&] { return !Differs(before, Shoot(), c.x + 10, c.y + 40, 100, 60); }))
      << "Escape left the pull-down open";
  // Open again, and a click outside the program: the compositor ends the popup's grab
  // (popup_done), which
  // closes the menu as a click outside does.
  pointer->Click();
  ASSERT_TRUE(WaitFor([&] { return Differs(before, Shoot(), c.x + 10, c.y + 40, 100, 60); }))
      << "no pull-down the second time";
  pointer->Move(100, 100);
  pointer->Click();
  EXPECT_TRUE(WaitFor([&] { return !Differs(before, Shoot(), c.x + 10, c.y + 40, 100, 60); }))
      << "a click outside left the pull-down open";
}

// A menu item's dialog or message box, a toplevel of its own, which Escape closes.
struct Boxed {
  const char* name;
  int titleX;  // the menu title's place in the bar, from the content's left
  int itemY;   // the item's in the pull-down, from the content's top
  const char* title;
};

void PrintTo(const Boxed& b, std::ostream* os) { *os << b.name; }

class Dialogs : public OnDesk<std::tuple<Kind, Boxed>> {};

TEST_P(Dialogs, OpensFromItsItemAndEscapeClosesIt) {
  const Boxed& b = std::get<1>(GetParam());
  StartApp();
  const Box c = Shown("Tarvo's Noctra!");
  ASSERT_EQ(c.cx, 448);
  const Shot before = Shoot();
  pointer->Move(c.x + b.titleX, c.y + 12);
  pointer->Click();
  // Onto the item once its pull-down is there.
  ASSERT_TRUE(WaitFor([&] { return Differs(before, Shoot(), c.x + b.titleX, c.y + 40, 60, 60); }))
      << "no pull-down";
  pointer->Move(c.x + b.titleX + 20, c.y + b.itemY);
  pointer->Click();
  const Box d = Shown(b.title);
  ASSERT_GT(d.cx, 0) << "no window titled " << b.title << "\n" << Tree();
  Keep(b.name);
  Key("Escape");
  EXPECT_TRUE(WaitFor([&] { return Content(b.title).cx == 0; })) << "Escape left it open";
}

INSTANTIATE_TEST_SUITE_P(
    Items, Dialogs,
    ::testing::Combine(Desks(),
                       ::testing::Values(Boxed{"corner", 40, 46, "Activation Corner"},
                                         Boxed{"info", 148, 46, "Info . . ."},
                                         Boxed{"configure_help", 148, 74, "Configure . . ."},
                                         Boxed{"usage", 148, 102, "Usage . . ."},
                                         Boxed{"about", 148, 138, "About Tarvo's Noctra!"})),
    [](const auto& info) {
      return KindName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    });

// WAYLAND_DISPLAY naming no compositor: the program goes to the X display as before (here none).
TEST(NoCompositor, TheX11HostAsBefore) {
  char tmpl[] = "/tmp/noctra-nocompositor-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  const std::string cmd = "cd " + dir + " && env -u DISPLAY WAYLAND_DISPLAY=wayland-none " +
                          "XDG_RUNTIME_DIR=" + dir + " " + NOCTRA_BIN +
                          " 2>err.txt; echo $? > rc.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream rc(dir + "/rc.txt"), err(dir + "/err.txt");
  int status = -1;
  rc >> status;
  std::string line;
  std::getline(err, line);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(line, "noctra: DISPLAY is not set");
  std::filesystem::remove_all(dir);
}

class OnWeston : public Session {
 protected:
  OnWeston() { options.kind = Kind::Weston; }
};

TEST_F(OnWeston, RefusedWithWhatItLacks) {
  expectedStatus = 1;
  StartApp(false);
  ASSERT_EQ(WaitExit(patience), 1) << Output();
  const std::string out = Output();
  EXPECT_NE(out.find("layer shell"), std::string::npos) << out;
  EXPECT_NE(out.find("idle protocol"), std::string::npos) << out;
  EXPECT_NE(out.find("the desktop's own screen blanking"), std::string::npos) << out;
}

}  // namespace
}  // namespace wltest
