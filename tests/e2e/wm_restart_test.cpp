// SPDX-License-Identifier: MIT
// The window manager goes while the program runs (a user restarts it, or it crashes and the
// session starts it again), after a blanking or without one. The keys must reach the main
// window afterwards without a click, whether a new window manager comes or none, and a window
// manager that comes back must not take the keys from another program that had them.
#include "e2e_fixture.h"

#include <X11/Xutil.h>
#include <signal.h>

namespace e2e {
namespace {

struct Case {
  const char* name;
  bool blankFirst;  // a blanking comes and goes before the window manager goes
  int signal;       // how the window manager goes
  bool restart;     // a new one starts
  // The new one knows nothing of the window that was active: the root's _NET_ACTIVE_WINDOW is
  // gone, as an old one may clear it when it leaves, so a new one of any kind (openbox, which
  // would focus that window again, among them) starts with nothing focused.
  bool forgets;
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

class WindowManagerGoes : public Desktop, public ::testing::WithParamInterface<Case> {
 protected:
  void BlankAndUnblank() {
    Move(500, 400);
    ASSERT_TRUE(WaitTicks(2));  // a tick has seen the pointer away from the corner
    Move(2, 765);               // the lower-left activation corner
    ASSERT_TRUE(WaitFor([&] { return Cover() != 0; })) << "no blank window";
    Move(1000, 700);
    ASSERT_TRUE(WaitFor([&] { return Cover() == 0; })) << "the blanking did not end";
  }
  void WindowManagerGoesAsTheCaseSays() {
    server->StopWindowManager(GetParam().signal);
    if (GetParam().forgets) {
      XDeleteProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False));
      XSync(dpy, False);
    }
    if (GetParam().restart) {
      std::string error;
      ASSERT_TRUE(server->StartWindowManager(error)) << error;
    }
  }
};

// The pointer rests on the desktop, away from the window: the keys reach the window only if it
// has the focus.
TEST_P(WindowManagerGoes, TheKeysReachTheMainWindowAgainWithoutAClick) {
  ASSERT_NO_FATAL_FAILURE(StartApp());
  const Window main = MainWindow();
  ASSERT_TRUE(WaitFocus(main)) << "the main window did not get the focus";
  if (GetParam().blankFirst) {
    ASSERT_NO_FATAL_FAILURE(BlankAndUnblank());
    ASSERT_TRUE(WaitFocus(main)) << "the focus did not come back after the blanking";
  }
  Move(1000, 700);
  ASSERT_NO_FATAL_FAILURE(WindowManagerGoesAsTheCaseSays());
  EXPECT_TRUE(WaitFocus(main)) << "the focus stayed on " << Focused();
  Key("F10");
  Key("Down");
  EXPECT_TRUE(WaitFor([&] { return PullDown() != 0; })) << "F10 and Down opened no pull-down";
}

// Another program's window has the keys when the window manager goes: the program never takes
// them. Where they go is then the new window manager's choice (openbox, knowing nothing of the
// window that was active, may give them to any window); one that knows gives them back to it.
TEST_P(WindowManagerGoes, AnotherProgramKeepsTheKeys) {
  ASSERT_NO_FATAL_FAILURE(StartApp());
  ASSERT_TRUE(WaitFocus(MainWindow()));
  if (GetParam().blankFirst) {
    ASSERT_NO_FATAL_FAILURE(BlankAndUnblank());
    ASSERT_TRUE(WaitFocus(MainWindow()));
  }
  // The other program: a plain managed window that takes the focus as it is shown.
  XSetWindowAttributes a = {};
  a.background_pixel = 0x884422;
  a.event_mask = KeyPressMask | FocusChangeMask;
  const Window other =
      XCreateWindow(dpy, DefaultRootWindow(dpy), 600, 450, 300, 200, 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWBackPixel | CWEventMask, &a);
  XStoreName(dpy, other, "Another program");
  XWMHints hints = {};
  hints.flags = InputHint;
  hints.input = True;
  XSetWMHints(dpy, other, &hints);
  XMapWindow(dpy, other);
  XFlush(dpy);
  ASSERT_TRUE(WaitFocus(other)) << "the other program did not get the focus";
  Move(1000, 100);
  ASSERT_TRUE(WaitTicks(3));
  const long asked = FocusRequests();
  ASSERT_NO_FATAL_FAILURE(WindowManagerGoesAsTheCaseSays());
  ASSERT_TRUE(WaitTicks(3));
  EXPECT_EQ(FocusRequests(), asked) << "the program took the focus";
  if (GetParam().restart && !GetParam().forgets) {
    EXPECT_TRUE(WaitFocus(other)) << "the focus went to " << Focused();
  } else if (!GetParam().restart) {
    // Nobody hands the keys on: they go where the pointer is, the desktop.
    EXPECT_NE(Focused(), MainWindow());
    Key("F10");
    ASSERT_TRUE(WaitTicks(3));
    EXPECT_EQ(PullDown(), 0u) << "the program took a key typed elsewhere";
  }
  XDestroyWindow(dpy, other);
  XFlush(dpy);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WindowManagerGoes,
    ::testing::Values(Case{"RestartedAfterABlanking", true, SIGKILL, true, false},
                      Case{"RestartedForgetfulAfterABlanking", true, SIGKILL, true, true},
                      Case{"RestartedForgetful", false, SIGTERM, true, true},
                      Case{"GoneAfterABlanking", true, SIGKILL, false, false},
                      Case{"Gone", false, SIGTERM, false, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
