// SPDX-License-Identifier: MIT
// Blanking on a real X server: the corner, keys and moves, other windows, the pointer.
#include "e2e_fixture.h"

#include <X11/extensions/Xfixes.h>
#include <signal.h>

namespace e2e {
namespace {

// Another client's red override-redirect window, mapped on top (not yet synced).
Window MapRedPopup(Display* other) {
  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.background_pixel = 0xFF0000;
  const Window popup =
      XCreateWindow(other, DefaultRootWindow(other), 100, 100, 200, 100, 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
  XMapRaised(other, popup);
  return popup;
}

// X coordinates of the default (lower-left) activation corner on 1024 x 768.
constexpr int kCornerX = 2, kCornerY = 765;

class BlankingOnX : public Desktop {
 protected:
  void BlankByCorner() {
    ASSERT_NO_FATAL_FAILURE(StartApp());
    Move(500, 400);
    ASSERT_TRUE(WaitTicks(2));  // a tick has seen the pointer away from the corner
    Move(kCornerX, kCornerY);
    ASSERT_TRUE(WaitFor([&] { return Cover() != 0; })) << "no blank window";
  }
  bool AllBlack() {
    const auto shot = server->RootScreenshot();
    if (shot.width == 0) return false;
    for (uint32_t p : shot.pixels)
      if ((p & 0xFFFFFF) != 0) return false;
    return true;
  }
};

TEST_F(BlankingOnX, CornerCoversTheRootInBlackWithAnInvisiblePointerAndAKeyEndsIt) {
  BlankByCorner();
  EXPECT_TRUE(WaitFor([&] { return AllBlack(); }));
  int ev, err;
  ASSERT_TRUE(XFixesQueryExtension(dpy, &ev, &err));
  EXPECT_TRUE(WaitFor([&] {
    XFixesCursorImage* c = XFixesGetCursorImage(dpy);
    if (!c) return false;
    bool clear = true;
    for (int i = 0; i < c->width * c->height; ++i) clear &= (c->pixels[i] >> 24) == 0;
    XFree(c);
    return clear;
  })) << "a visible pointer over the blank window";
  // Moves inside the corner keep it.
  Move(0, 767);
  ASSERT_TRUE(WaitTicks(3));
  Move(4, 763);
  ASSERT_TRUE(WaitTicks(3));
  EXPECT_NE(Cover(), 0u);
  EXPECT_TRUE(AllBlack());
  Key("space");
  EXPECT_TRUE(WaitFor([&] { return Cover() == 0; })) << "the key did not end blanking";
}

TEST_F(BlankingOnX, AMoveOutOfTheCornerEndsIt) {
  BlankByCorner();
  Move(600, 300);
  ASSERT_TRUE(WaitTicks(3));
  EXPECT_EQ(Cover(), 0u) << "still blanked three ticks after the pointer left the corner";
  EXPECT_FALSE(AllBlack());
}

// The server paints the cover black from its background, and again wherever it is exposed: a
// blanking fills none of it (each whole fill is milliseconds of the server's at 8K, which a key
// pressed as the screen turns black waits behind).
TEST_F(BlankingOnX, TheServerAlonePaintsTheCoverBlack) {
  ASSERT_NO_FATAL_FAILURE(StartApp());
  Move(500, 400);
  ASSERT_TRUE(WaitTicks(2));  // watching the program's requests from before the blanking
  Move(kCornerX, kCornerY);
  ASSERT_TRUE(WaitFor([&] { return Cover() != 0; })) << "no blank window";
  const Window cover = Cover();
  EXPECT_TRUE(WaitFor([&] { return AllBlack(); }));
  // Exposed again under a window of another client's that comes and goes.
  Display* other = XOpenDisplay(server->display().c_str());
  ASSERT_NE(other, nullptr);
  const Window popup = MapRedPopup(other);
  XSync(other, False);
  EXPECT_TRUE(WaitFor([&] { return AllBlack(); })) << "the popup shows above the blank window";
  XDestroyWindow(other, popup);
  XCloseDisplay(other);
  ASSERT_TRUE(WaitTicks(3));  // whatever the blanking paints is painted by now
  EXPECT_TRUE(AllBlack());
  EXPECT_EQ(Cover(), cover);
  EXPECT_EQ(FillsOn(cover), 0);
}

// Activity does not end a blanking that the desktop's command began, but a click or a wheel
// turn on the cover does, however short.
TEST_F(BlankingOnX, AClickOrAWheelTurnEndsABlankingTheCommandBegan) {
  ASSERT_NO_FATAL_FAILURE(StartApp());
  Move(500, 400);
  for (const char* button : {"1", "4"}) {
    ASSERT_EQ(server->Run({"xset", "s", "activate"}).status, 0);
    ASSERT_TRUE(WaitFor([&] { return Cover() != 0; })) << "xset s activate did not blank";
    ASSERT_TRUE(WaitTicks(3));
    ASSERT_NE(Cover(), 0u) << "ended without a click";
    ASSERT_EQ(server->Xdotool({"click", button}).status, 0);
    EXPECT_TRUE(WaitFor([&] { return Cover() == 0; })) << "button " << button;
  }
}

TEST_F(BlankingOnX, AWindowMappedByAnotherClientEndsUpBelow) {
  BlankByCorner();
  Display* other = XOpenDisplay(server->display().c_str());
  ASSERT_NE(other, nullptr);
  MapRedPopup(other);
  XSync(other, False);  // mapped: red on the screen until the blank window is raised over it
  EXPECT_TRUE(WaitFor([&] { return AllBlack(); })) << "the popup shows above the blank window";
  ASSERT_TRUE(WaitTicks(3));
  EXPECT_TRUE(AllBlack()) << "the popup came up again";
  XCloseDisplay(other);
}

TEST_F(BlankingOnX, KilledWhileBlankedLeavesNoBlackScreen) {
  BlankByCorner();
  KillApp();
  EXPECT_TRUE(WaitFor([&] { return Cover() == 0; }));
  EXPECT_FALSE(AllBlack());
}

}  // namespace
}  // namespace e2e
