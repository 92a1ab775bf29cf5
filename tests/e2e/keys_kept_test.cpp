// SPDX-License-Identifier: MIT
// The keys stay where the user had them across a blanking: another program's window that had
// the focus keeps it (not raised over, not activated away), with openbox, with i3 and without a
// window manager, whichever way the blanking began and ended; and the program's own keys come
// back to what had them before its menu opened.
#include "e2e_fixture.h"
#include "other_program.h"
#include "second_copy.h"
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xutil.h>
// clang-format on
#include <signal.h>

#include <string>
#include <utility>
#include <vector>

namespace e2e {
namespace {

enum class Blanking { CornerEndedByAMove, CommandEndedByAKey };
enum class Manager { Openbox, I3, Bare };

struct Case {
  const char* name;
  Manager manager;
  Blanking blanking;
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

class KeysKept : public Desktop {
 protected:
  // The main window's upper-left corner on the root.
  void MainAt(int& x, int& y) {
    Window child;
    XTranslateCoordinates(dpy, MainWindow(), DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
  }
  void Blank(Blanking how) {
    Move(1000, 700);  // over neither window, out of the corner
    ASSERT_TRUE(WaitTicks(2));
    if (how == Blanking::CornerEndedByAMove) {
      Move(2, 765);  // the lower-left activation corner
      ASSERT_TRUE(WaitFor([&] { return Cover() != 0; })) << "no blank window";
      Move(1000, 700);
    } else {
      ASSERT_EQ(server->Run({"xset", "s", "activate"}).status, 0);
      ASSERT_TRUE(WaitFor([&] { return Cover() != 0; })) << "xset s activate did not blank";
      Key("space");
    }
    ASSERT_TRUE(WaitFor([&] { return Cover() == 0; })) << "the blanking did not end";
  }
};

class KeysKeptByAnotherProgram : public KeysKept, public ::testing::WithParamInterface<Case> {
 protected:
  KeysKeptByAnotherProgram() {
    windowManager = GetParam().manager != Manager::Bare;
    tiling = GetParam().manager == Manager::I3;
  }
};

// Another program's window over the program's (under i3 it is tiled, and the program's window
// floats over a part of it) has the keys; a blanking comes and goes; what the user types next,
// with the pointer over the program's window, reaches the other program, and the program's
// window is raised over none of it.
TEST_P(KeysKeptByAnotherProgram, ItsWindowKeepsTheFocusAndGetsTheTypedText) {
  ASSERT_NO_FATAL_FAILURE(StartApp());
  const Window main = MainWindow();
  ASSERT_TRUE(WaitFocus(main)) << "the main window did not get the focus";
  int mx = 0, my = 0;
  MainAt(mx, my);
  // Overlapping the main window's client: (ox, oy) lies on both.
  OtherProgram other(server->display(), mx + 150, my + 60, 300, 200);
  ASSERT_TRUE(WaitFor([&] { return other.Viewable(); }));
  if (!windowManager) other.TakeFocus();
  ASSERT_TRUE(WaitFocus(other.window())) << "the other program did not get the focus";
  int ox = 0, oy = 0;
  {
    Window child;
    XTranslateCoordinates(dpy, other.window(), DefaultRootWindow(dpy), 20, 20, &ox, &oy, &child);
  }
  ASSERT_TRUE(WaitFor([&] { return Pixel(ox, oy) == kOtherColour; })) << "not above the program";

  // Twice: the second blanking begins as the first ended, with the keys elsewhere.
  struct Round {
    std::vector<const char*> keys;
    const char* typedSoFar;
  };
  for (const Round& round : {Round{{"h", "i"}, "hi"}, Round{{"exclam"}, "hi!"}}) {
    ASSERT_NO_FATAL_FAILURE(Blank(GetParam().blanking));
    // Keys left on the root would go to the window under the pointer: not the other's.
    Move(mx + 20, my + 100);
    ASSERT_TRUE(WaitTicks(3));  // what the program does after the blanking is on the server now
    EXPECT_TRUE(WaitFocus(other.window())) << "the focus went to " << Focused();
    if (windowManager) {
      EXPECT_NE(ActiveWindow(), main) << "the program's window was activated";
    }
    EXPECT_EQ(Pixel(ox, oy), kOtherColour) << "the program's window was raised over the other";
    for (const char* key : round.keys) Key(key);
    EXPECT_TRUE(WaitFor([&] { return other.Typed() == round.typedSoFar; }))
        << "the other program got \"" << other.Typed() << "\"";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, KeysKeptByAnotherProgram,
    ::testing::Values(Case{"OpenboxCorner", Manager::Openbox, Blanking::CornerEndedByAMove},
                      Case{"OpenboxCommandAndKey", Manager::Openbox, Blanking::CommandEndedByAKey},
                      Case{"I3Corner", Manager::I3, Blanking::CornerEndedByAMove},
                      Case{"I3CommandAndKey", Manager::I3, Blanking::CommandEndedByAKey},
                      Case{"BareCorner", Manager::Bare, Blanking::CornerEndedByAMove},
                      Case{"BareCommandAndKey", Manager::Bare, Blanking::CommandEndedByAKey}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Two copies of the program side by side (a second one started from autostart), each blanking
// with its own cover.
class KeysKeptBesideASecondCopy : public KeysKept, public ::testing::WithParamInterface<Manager> {
 protected:
  KeysKeptBesideASecondCopy() {
    windowManager = GetParam() != Manager::Bare;
    tiling = GetParam() == Manager::I3;
  }
  void TearDown() override {
    const std::string failure = second.Stop(patience);
    if (!failure.empty()) ADD_FAILURE() << failure;
    KeysKept::TearDown();
  }
  SecondCopy second;
};

// Both copies blank by the corner and end as the pointer leaves it: the other program's window
// that had the keys has them afterwards. The cover that came second took the first one's for
// where the keys had been, and handed them to it once it was gone: they went nowhere.
TEST_P(KeysKeptBesideASecondCopy, TheOtherProgramsWindowKeepsTheKeys) {
  ASSERT_NO_FATAL_FAILURE(StartApp());
  ASSERT_TRUE(WaitFocus(MainWindow())) << "the main window did not get the focus";
  ASSERT_TRUE(WaitTicks(1));  // the ticks watched are the first copy's
  ASSERT_TRUE(second.Start(bin, server->display(), dir));
  ASSERT_TRUE(WaitFor([&] { return MainWindows(dpy) == 2; })) << "no second main window";
  int mx = 0, my = 0;
  MainAt(mx, my);
  OtherProgram other(server->display(), mx + 150, my + 60, 300, 200);
  ASSERT_TRUE(WaitFor([&] { return other.Viewable(); }));
  if (!windowManager) other.TakeFocus();
  ASSERT_TRUE(WaitFocus(other.window())) << "the other program did not get the focus";
  MainAt(mx, my);  // (a tiling window manager has made room for the other)
  // Twice: the second blanking begins as the first ended.
  for (const auto& [key, typedSoFar] : {std::pair{"a", "a"}, std::pair{"b", "ab"}}) {
    Move(1000, 700);
    ASSERT_TRUE(WaitTicks(2));
    Move(2, 765);
    ASSERT_TRUE(WaitFor([&] { return Covers(dpy).size() == 2; })) << "not both blanked";
    Move(1000, 700);
    ASSERT_TRUE(WaitFor([&] { return Covers(dpy).empty(); })) << "the blankings did not end";
    // Keys left on the root would go to the window under the pointer: not the other's.
    Move(mx + 20, my + 100);
    ASSERT_TRUE(WaitTicks(3));
    EXPECT_TRUE(WaitFocus(other.window())) << "the focus went to " << Focused();
    Key(key);
    EXPECT_TRUE(WaitFor([&] { return other.Typed() == typedSoFar; }))
        << "the other program got \"" << other.Typed() << "\"";
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, KeysKeptBesideASecondCopy,
                         ::testing::Values(Manager::Openbox, Manager::I3, Manager::Bare),
                         [](const ::testing::TestParamInfo<Manager>& info) {
                           return std::string(info.param == Manager::Openbox ? "Openbox"
                                              : info.param == Manager::I3    ? "I3"
                                                                             : "Bare");
                         });

class KeysKeptFromTheMenu : public KeysKept, public ::testing::WithParamInterface<bool> {
 protected:
  KeysKeptFromTheMenu() { windowManager = GetParam(); }
};

// The blanking begins with a pull-down open: the menu ends, and afterwards the keys reach what
// they reached before the menu opened (the client), so Tab finds the slider and Right moves it.
TEST_P(KeysKeptFromTheMenu, EscapeTabRightAfterABlankingSaveSix) {
  ASSERT_NO_FATAL_FAILURE(StartApp());
  const Window main = MainWindow();
  ASSERT_TRUE(WaitFocus(main)) << "the main window did not get the focus";
  Move(1000, 700);
  ASSERT_TRUE(WaitTicks(2));
  Key("F10");
  Key("Down");
  ASSERT_TRUE(WaitFor([&] { return PullDown() != 0; })) << "F10 and Down opened no pull-down";
  ASSERT_NO_FATAL_FAILURE(Blank(Blanking::CornerEndedByAMove));
  ASSERT_TRUE(WaitFocus(main)) << "the focus did not come back after the blanking";
  Key("Escape");
  Key("Tab");
  Key("Right");
  ASSERT_TRUE(WaitTicks(2));
  kill(app, SIGTERM);
  EXPECT_EQ(WaitExit(), 0);
  EXPECT_NE(Profile().find("\"Time To Wait\" = \"\\x06\""), std::string::npos) << Profile();
}

INSTANTIATE_TEST_SUITE_P(Ways, KeysKeptFromTheMenu, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Openbox" : "Bare");
                         });

}  // namespace
}  // namespace e2e
