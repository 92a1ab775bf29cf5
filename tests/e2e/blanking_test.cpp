// SPDX-License-Identifier: MIT
// Blanking on a real X server: the corner, keys and moves, other windows, the pointer.
#include "e2e_fixture.h"

#include <X11/extensions/Xfixes.h>
#include <signal.h>
#include <sys/wait.h>

#include <thread>

namespace e2e {
namespace {

using namespace std::chrono_literals;

// X coordinates of the default (lower-left) activation corner on 1024 x 768.
constexpr int kCornerX = 2, kCornerY = 765;

class BlankingOnX : public Desktop {
 protected:
  void BlankByCorner() {
    StartApp();
    Move(500, 400);
    std::this_thread::sleep_for(1200ms);
    Move(kCornerX, kCornerY);
    ASSERT_TRUE(WaitFor([&] { return Cover() != 0; }, 2500ms))
        << "no blank window within two ticks";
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
  EXPECT_TRUE(WaitFor([&] { return AllBlack(); }, 1s));
  int ev, err;
  ASSERT_TRUE(XFixesQueryExtension(dpy, &ev, &err));
  EXPECT_TRUE(WaitFor(
      [&] {
        XFixesCursorImage* c = XFixesGetCursorImage(dpy);
        if (!c) return false;
        bool clear = true;
        for (int i = 0; i < c->width * c->height; ++i) clear &= (c->pixels[i] >> 24) == 0;
        XFree(c);
        return clear;
      },
      1s))
      << "a visible pointer over the blank window";
  // Moves inside the corner keep it.
  Move(0, 767);
  std::this_thread::sleep_for(1100ms);
  Move(4, 763);
  std::this_thread::sleep_for(1100ms);
  EXPECT_NE(Cover(), 0u);
  EXPECT_TRUE(AllBlack());
  Key("space");
  EXPECT_TRUE(WaitFor([&] { return Cover() == 0; }, 300ms))
      << "the key did not end blanking at once";
}

TEST_F(BlankingOnX, AMoveOutOfTheCornerEndsItAtTheNextTick) {
  BlankByCorner();
  Move(600, 300);
  EXPECT_TRUE(WaitFor([&] { return Cover() == 0; }, 1500ms));
  EXPECT_FALSE(AllBlack());
}

TEST_F(BlankingOnX, AWindowMappedByAnotherClientEndsUpBelow) {
  BlankByCorner();
  Display* other = XOpenDisplay(server->display().c_str());
  ASSERT_NE(other, nullptr);
  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.background_pixel = 0xFF0000;
  const Window popup =
      XCreateWindow(other, DefaultRootWindow(other), 100, 100, 200, 100, 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
  XMapRaised(other, popup);
  XFlush(other);
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(WaitFor([&] { return AllBlack(); }, 1s)) << "the popup shows above the blank window";
  XCloseDisplay(other);
}

TEST_F(BlankingOnX, KilledWhileBlankedLeavesNoBlackScreen) {
  BlankByCorner();
  kill(app, SIGKILL);
  waitpid(app, nullptr, 0);
  app = -1;
  EXPECT_TRUE(WaitFor([&] { return Cover() == 0; }, 2s));
  EXPECT_FALSE(AllBlack());
}

}  // namespace
}  // namespace e2e
