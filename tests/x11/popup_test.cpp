// SPDX-License-Identifier: MIT
// Popup windows (pull-down menus): unmanaged, on top, kept on the screen, and holding the
// pointer while shown so that a click outside comes to them and not to another program.
#include "x11/host_fixture.h"

#include <vector>

namespace x11test {
namespace {

class PopupTest : public HostTest {
 protected:
  WindowId MakeFrame(Rect outer) {
    WindowSpec s;
    s.kind = WindowKind::Frame;
    s.outer = outer;
    s.title = "Owner";
    s.className = "noctra";
    s.decor = {.titleBar = true, .dlgBorder = true};
    return host->CreateWindow(s);
  }
  WindowId MakePopup(Rect outer) {
    WindowSpec s;
    s.kind = WindowKind::Popup;
    s.outer = outer;
    s.className = "noctra";
    return host->CreateWindow(s);
  }
  // A window of another client over the whole screen, listening for presses.
  Window MapOtherWindow() {
    XSetWindowAttributes a = {};
    a.background_pixel = WhitePixel(probe, DefaultScreen(probe));
    a.event_mask = ButtonPressMask | ButtonReleaseMask;
    a.override_redirect = True;
    Window win = XCreateWindow(probe, DefaultRootWindow(probe), 0, 0, 1024, 768, 0, CopyFromParent,
                               InputOutput, CopyFromParent,
                               CWBackPixel | CWEventMask | CWOverrideRedirect, &a);
    XMapRaised(probe, win);
    XSync(probe, False);
    return win;
  }
  void Click(int x, int y) {
    ASSERT_EQ(server->Xdotool({"mousemove", std::to_string(x), std::to_string(y)}).status, 0);
    ASSERT_EQ(server->Xdotool({"click", "1"}).status, 0);
  }
  // The presses the host reported for `w`.
  std::vector<Event> PressesOn(WindowId w) {
    std::vector<Event> out;
    for (const Event& e : rec.events)
      if (e.kind == Event::Button && e.w == w && e.flag) out.push_back(e);
    return out;
  }
};

TEST_F(PopupTest, UnmanagedAboveTheFramesWhereAskedAndKeptOnTheScreen) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  WindowId frame = MakeFrame({100, 300, 300, 200});
  host->Show(frame, true);
  // A pull-down opens from a frame on the screen: one the window manager maps and raises later
  // would go above it.
  ASSERT_TRUE(PumpUntil([&] {
    XWindowAttributes f;
    return XGetWindowAttributes(probe, Xid(frame), &f) && f.map_state == IsViewable &&
           TopLevelOf(Xid(frame)) != Xid(frame);
  }));
  WindowId popup = MakePopup({0, 0, 10, 10});
  ASSERT_NE(popup, 0u);
  // Half off the right edge: moved left onto the screen.
  host->SetOuterRect(popup, {900, 100, 200, 120});
  host->Show(popup, true);
  Window x = Xid(popup);
  XWindowAttributes a;
  ASSERT_TRUE(PumpUntil([&] {
    return XGetWindowAttributes(probe, x, &a) && a.map_state == IsViewable && TopChild() == x;
  }));
  EXPECT_TRUE(a.override_redirect);
  EXPECT_EQ(a.map_state, IsViewable);
  EXPECT_EQ(a.x, 824);
  EXPECT_EQ(a.y, 768 - (100 + 120));
  EXPECT_EQ(a.width, 200);
  EXPECT_EQ(a.height, 120);
  EXPECT_EQ(TopLevelOf(x), x) << "the window manager put a frame around it";
  EXPECT_EQ(TopChild(), x);
  EXPECT_EQ(host->DecorInsets(popup), Insets{});
  // It never takes the input focus.
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(probe, &focus, &revert);
  EXPECT_NE(focus, x);
}

TEST_F(PopupTest, AClickOutsideReachesThePopupAndNotTheOtherProgram) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  Window other = MapOtherWindow();
  WindowId frame = MakeFrame({0, 500, 300, 200});
  host->Show(frame, true);
  WindowId popup = MakePopup({0, 0, 10, 10});
  host->SetOuterRect(popup, {400, 300, 200, 100});
  host->Show(popup, true);
  EXPECT_TRUE(PumpUntil([&] { return PointerTaken(); }));

  // On the other program's window, to the lower left of the popup.
  Click(100, 700);
  ASSERT_TRUE(PumpUntil([&] { return !PressesOn(popup).empty(); }));
  const Event press = PressesOn(popup).front();
  EXPECT_EQ(press.button, 1);
  EXPECT_EQ(press.at.x, 100 - 400);
  EXPECT_EQ(press.at.y, (768 - 1 - 700) - 300);
  XSync(probe, False);
  XEvent ev;
  EXPECT_FALSE(XCheckWindowEvent(probe, other, ButtonPressMask | ButtonReleaseMask, &ev))
      << "the other program saw the click";

  // On our own frame the press goes to the frame, as usual.
  Click(150, 150);
  ASSERT_TRUE(PumpUntil([&] { return !PressesOn(frame).empty(); }));
  EXPECT_EQ(PressesOn(popup).size(), 1u);

  // Hidden, it lets go: the next click is the other program's.
  host->Show(popup, false);
  EXPECT_TRUE(PumpUntil([&] { return !PointerTaken(); }));
  Click(100, 700);
  XSync(probe, False);
  EXPECT_TRUE(XCheckWindowEvent(probe, other, ButtonPressMask, &ev));
}

TEST_F(PopupTest, TheBlankWindowsGrabsOutliveAPopupClosedAfterIt) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  WindowId popup = MakePopup({0, 0, 10, 10});
  host->SetOuterRect(popup, {400, 300, 200, 100});
  host->Show(popup, true);
  ASSERT_TRUE(PumpUntil([&] { return PointerTaken(); }));
  WindowId cover = MakeCover();
  host->Show(cover, true);
  host->Activate(cover);
  ASSERT_TRUE(PumpUntil([&] { return KeyboardTaken(); }));
  host->Show(popup, false);
  host->DestroyWindow(popup);
  // The popup's going has reached the server; the grabs are the cover's still.
  SyncHost();
  host->Poll(rec);
  SyncHost();
  EXPECT_TRUE(PointerTaken());
  EXPECT_TRUE(KeyboardTaken());
  host->DestroyWindow(cover);
  EXPECT_TRUE(PumpUntil([&] { return !PointerTaken(); }));
}

}  // namespace
}  // namespace x11test
