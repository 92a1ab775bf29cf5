// SPDX-License-Identifier: MIT
// Under a tiling window manager (i3). It maximises no window, so the main window (no sizing
// border: its maximise button is all that gives it a second size) tells it a fixed size, and i3
// floats it at that size. Forced to tile, it takes the tile's size as a maximised frame takes
// the screen, with the menu bar under the title, the client painted to every edge, the
// pull-down under its menu item.
#include "e2e_fixture.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace e2e {
namespace {

constexpr uint32_t kDesktop = 0x336699;  // the fixture's root background
constexpr uint32_t kGrey = 0xCCCCCC;

class TilingOnX : public Desktop {
 protected:
  TilingOnX() {
    tiling = true;
    screenWidth = 1280;
    screenHeight = 800;
  }
  // The main window's rectangle on the root: the program's own X window, inside i3's frame.
  bool Placed(int& x, int& y, int& width, int& height) {
    const Window w = MainWindow();
    XWindowAttributes a;
    if (w == 0 || !XGetWindowAttributes(dpy, w, &a) || a.map_state != IsViewable) return false;
    Window child = 0;
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
    width = a.width;
    height = a.height;
    return true;
  }
  // The window's frame as i3 draws it: the root's child that holds it.
  bool Outer(int& width, int& height) {
    Window w = MainWindow();
    for (;;) {
      Window root = 0, parent = 0, *kids = nullptr;
      unsigned n = 0;
      if (w == 0 || !XQueryTree(dpy, w, &root, &parent, &kids, &n)) return false;
      if (kids) XFree(kids);
      if (parent == root) break;
      w = parent;
    }
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w, &a)) return false;
    width = a.width + 2 * a.border_width;
    height = a.height + 2 * a.border_width;
    return true;
  }
};

class ForcedToTile : public TilingOnX {
 protected:
  ForcedToTile() { i3Config = "for_window [class=\"noctra\"] floating disable\n"; }
};

TEST_F(TilingOnX, TheMainWindowFloatsAtItsOwnSize) {
  StartApp();
  int width = 0, height = 0;
  EXPECT_TRUE(WaitFor([&] { return Outer(width, height) && width == 450 && height == 200; }))
      << width << "x" << height;
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(dpy, MainWindow(), &hints, &supplied));
  EXPECT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
  EXPECT_EQ(hints.min_width, hints.max_width);
  EXPECT_EQ(hints.min_height, hints.max_height);
}

TEST_F(ForcedToTile, TheMainWindowTakesTheTilesSizeAndIsLaidOutInIt) {
  StartApp();
  int x = 0, y = 0, width = 0, height = 0;
  ASSERT_TRUE(WaitFor([&] { return Placed(x, y, width, height) && width > 1000; }))
      << width << "x" << height;
  // Every pixel of the window is the program's: grey, or the menu's and the slider's ink.
  ASSERT_TRUE(WaitFor([&] { return Pixel(x + width - 2, y + height - 2) == kGrey; }));
  const xenv::Screenshot shot = StillScreen();
  long desktop = 0;
  for (int py = y; py < y + height && py < shot.height; ++py)
    for (int px = x; px < x + width && px < shot.width; ++px)
      desktop += shot.At(px, py) == kDesktop;
  EXPECT_EQ(desktop, 0) << "pixels of the desktop inside the window at " << x << "," << y << " "
                        << width << "x" << height;
  // The menu bar under the title: "Configure" is its first item, at its left.
  EXPECT_EQ(Pixel(x + width / 2, y + 2), kGrey);
  Move(x + 60, y + 15);
  server->Xdotool({"click", "1"});
  XWindowAttributes a{};
  ASSERT_TRUE(WaitFor([&] { return PullDown(&a) != 0; })) << "no pull-down";
  EXPECT_GE(a.x, x);
  EXPECT_LE(a.x, x + 40);
  EXPECT_GE(a.y, y + 20) << "the pull-down is not under the menu bar";
  EXPECT_LE(a.y, y + 60) << "the pull-down is not under the menu bar";
}

// Openbox maximises windows: there the main window keeps its second size, and its button works.
using StackingOnX = Desktop;

TEST_F(StackingOnX, TheMainWindowCanStillBeMaximised) {
  StartApp();
  const Atom allowed = XInternAtom(dpy, "_NET_WM_ALLOWED_ACTIONS", False);
  const Atom maximise = XInternAtom(dpy, "_NET_WM_ACTION_MAXIMIZE_HORZ", False);
  auto canMaximise = [&] {
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(dpy, MainWindow(), allowed, 0, 64, False, XA_ATOM, &type, &format, &n,
                           &after, &data) == Success &&
        data != nullptr) {
      const auto* actions = reinterpret_cast<const Atom*>(data);
      for (unsigned long i = 0; i < n; ++i) found = found || actions[i] == maximise;
    }
    if (data) XFree(data);
    return found;
  };
  EXPECT_TRUE(WaitFor(canMaximise)) << "openbox offers no maximise for the main window";
}

}  // namespace
}  // namespace e2e
