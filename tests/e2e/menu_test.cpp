// SPDX-License-Identifier: MIT
// The menu bar on a real X server with a window manager: the keyboard walk that toggles
// Minimize On Load, the pointer opening a help box, a click outside closing the menu, and
// screenshots of the bar and both pull-downs (saved when NOCTRA_SHOTS names a folder).
#include <X11/Xatom.h>
#include <signal.h>

#include <cstdlib>

#include "e2e_fixture.h"

namespace e2e {
namespace {

constexpr uint32_t kLine = 0x808080;

// Text is drawn antialiased: its dark pixels, not only pure black, are ink.
bool Ink(uint32_t p) {
  return (p >> 16 & 0xFF) < 0x60 && (p >> 8 & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
}

class MenuOnX : public Desktop {
 protected:
  // Starts the program and waits until its window has the focus and its bar is painted.
  void StartAndFind() {
    StartApp();
    main = MainWindow();
    Window child;
    ASSERT_TRUE(WaitFor([&] {
      XWindowAttributes a;
      XGetWindowAttributes(dpy, main, &a);
      XTranslateCoordinates(dpy, main, DefaultRootWindow(dpy), 0, 0, &left, &top, &child);
      width = a.width;
      return a.map_state == IsViewable && Pixel(left + width - 3, top + 2) == 0xCCCCCC;
    }));
    // The bar ends in a dark grey line; its titles are black text on it.
    ASSERT_TRUE(WaitFor([&] {
      for (barHeight = 1; barHeight < 60; ++barHeight)
        if (Pixel(left + width - 3, top + barHeight - 1) == kLine) return true;
      return false;
    })) << "no menu bar";
    ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == main; })) << "not focused";
    FindTitles();
    // Out of the way of the pull-downs, away from the activation corner.
    Move(900, 600);
  }

  // The titles' x ranges: runs of text columns, apart by more than a character's room.
  void FindTitles() {
    const auto shot = server->RootScreenshot();
    ASSERT_GT(shot.width, 0);
    titles.clear();
    int start = -1, last = -10;
    // (Not the last columns: while the window manager settles the frame, the window's right
    // edge may show a column of its former size.)
    for (int x = left; x < left + width - 4; ++x) {
      bool ink = false;
      for (int y = top + 2; y < top + barHeight - 2; ++y) ink |= Ink(shot.At(x, y));
      if (!ink) continue;
      if (x - last > 8) {
        if (start >= 0) titles.push_back({start, last});
        start = x;
      }
      last = x;
    }
    if (start >= 0) titles.push_back({start, last});
    std::string found;
    for (auto [a, b] : titles) found += " " + std::to_string(a) + "-" + std::to_string(b);
    ASSERT_EQ(titles.size(), 2u) << "Configure and Help:" << found << " bar " << barHeight;
  }

  void ClickAt(int x, int y) {
    Move(x, y);
    server->Xdotool({"click", "1"});
  }
  void ClickTitle(size_t i) {
    ClickAt((titles[i].first + titles[i].second) / 2, top + barHeight / 2);
  }

  // Saved once the screen stands still (the pull-down painted).
  void Shot(const char* name) {
    if (const char* shots = std::getenv("NOCTRA_SHOTS")) {
      StillScreen();
      server->Xwd({"-root", "-silent", "-out", std::string(shots) + "/" + name + ".xwd"});
    }
  }

  Window main = 0;
  int left = 0, top = 0, width = 0, barHeight = 0;
  std::vector<std::pair<int, int>> titles;
};

TEST_F(MenuOnX, F10DownDownEnterTurnsMinimizeOnLoadOnAndTheSaveKeepsIt) {
  ASSERT_NO_FATAL_FAILURE(StartAndFind());
  Shot("e2e-bar");
  Key("F10");
  Key("Down");
  XWindowAttributes pd{};
  ASSERT_TRUE(WaitFor([&] { return PullDown(&pd) != 0; })) << "no pull-down";
  // Under the Configure title (whose box begins a little before its text), from the bar's bottom
  // edge down.
  EXPECT_LE(pd.x, titles[0].first);
  EXPECT_GE(pd.x, titles[0].first - 16);
  EXPECT_EQ(pd.y, top + barHeight);
  Shot("e2e-configure");
  Key("Down");
  Key("Return");
  EXPECT_TRUE(WaitFor([&] { return PullDown(&pd) == 0; }))
      << "the menu stayed open " << PullDown() << " " << pd.x << "," << pd.y << " " << pd.width
      << "x" << pd.height;
  // The check mark shows next time the pull-down opens.
  Key("F10");
  Key("Down");
  ASSERT_TRUE(WaitFor([&] { return PullDown(&pd) != 0; }));
  Shot("e2e-configure-checked");
  Key("Escape");
  Key("Escape");
  EXPECT_TRUE(WaitFor([&] { return PullDown() == 0; }));
  CloseThroughWindowManager();
  EXPECT_EQ(WaitExit(), 0);
  EXPECT_NE(Profile().find("\"Minimize On Load\" = \"TRUE\""), std::string::npos) << Profile();
}

TEST_F(MenuOnX, AClickOnHelpThenInfoOpensTheInfoBox) {
  ASSERT_NO_FATAL_FAILURE(StartAndFind());
  ClickTitle(1);
  XWindowAttributes pd{};
  ASSERT_TRUE(WaitFor([&] { return PullDown(&pd) != 0; })) << "no pull-down";
  EXPECT_EQ(pd.y, top + barHeight);
  Shot("e2e-help");

  // A click on the desktop closes it, and the menu lets the pointer go again.
  ClickAt(900, 600);
  EXPECT_TRUE(WaitFor([&] { return PullDown() == 0; })) << "still open";
  EXPECT_TRUE(WaitFor([&] {
    const int r = XGrabPointer(dpy, DefaultRootWindow(dpy), False, 0, GrabModeAsync, GrabModeAsync,
                               None, None, CurrentTime);
    if (r == GrabSuccess) XUngrabPointer(dpy, CurrentTime);
    XSync(dpy, False);
    return r == GrabSuccess;
  })) << "the pointer is still grabbed";

  ClickTitle(1);
  ASSERT_TRUE(WaitFor([&] { return PullDown(&pd) != 0; }));
  // Info is the first of four items and a separator: the top quarter, inside the border.
  const int itemHeight = (pd.height - 4 - 8) / 4;
  ClickAt(pd.x + pd.width / 2, pd.y + 2 + itemHeight / 2);
  Window box = 0;
  ASSERT_TRUE(WaitFor([&] {
    box = Named("Info . . .");
    return box != 0;
  })) << "no Info box";
  EXPECT_EQ(PullDown(), 0u);
  // Its text is on it: black pixels inside the box.
  XWindowAttributes a;
  Window child;
  int bx = 0, by = 0;
  ASSERT_TRUE(WaitFor([&] {
    XGetWindowAttributes(dpy, box, &a);
    XTranslateCoordinates(dpy, box, DefaultRootWindow(dpy), 0, 0, &bx, &by, &child);
    if (a.map_state != IsViewable) return false;
    const auto shot = server->RootScreenshot();
    int ink = 0;
    for (int y = by; y < by + a.height && y < shot.height; ++y)
      for (int x = bx; x < bx + a.width && x < shot.width; ++x) ink += Ink(shot.At(x, y));
    return ink > 200;
  })) << "the box shows no text";
  Shot("e2e-info");
  Key("Return");
  EXPECT_TRUE(WaitFor([&] { return Named("Info . . .") == 0; }));
  kill(app, SIGTERM);
  EXPECT_EQ(WaitExit(), 0);
}

// A pull-down opened by the keys under a pointer at rest: the program is told that the window
// under the pointer changed, which is no move of the user's, and Enter takes the item the keys
// chose (Info), not the one under the pointer (About).
TEST_F(MenuOnX, APullDownOpeningUnderTheRestingPointerKeepsTheItemTheKeysChose) {
  ASSERT_NO_FATAL_FAILURE(StartAndFind());
  XWindowAttributes pd{};
  Key("F10");
  Key("Right");
  Key("Down");
  ASSERT_TRUE(WaitFor([&] { return PullDown(&pd) != 0; })) << "no pull-down";
  Key("Escape");
  Key("Escape");
  ASSERT_TRUE(WaitFor([&] { return PullDown() == 0; }));
  // About is the last of four items and a separator: the bottom quarter, inside the border.
  const int itemHeight = (pd.height - 4 - 8) / 4;
  const int aboutY = pd.y + pd.height - 2 - itemHeight / 2;
  Move(pd.x + pd.width / 2, aboutY);
  Key("F10");
  Key("Right");
  Key("Down");
  ASSERT_TRUE(WaitFor([&] { return PullDown(&pd) != 0; })) << "no pull-down";
  // Painted with one item highlighted (dark grey behind it): the pointer's notice has been
  // dealt with by then, as the queue hands it out before the paint.
  const auto hilited = [&](int y) { return Pixel(pd.x + 4, y) == kLine; };
  const int infoY = pd.y + 2 + itemHeight / 2;
  ASSERT_TRUE(WaitFor([&] { return hilited(infoY) || hilited(aboutY); })) << "no item highlighted";
  EXPECT_TRUE(hilited(infoY)) << "the keys' item lost its highlight";
  EXPECT_FALSE(hilited(aboutY)) << "the item under the resting pointer took the highlight";
  Key("Return");
  EXPECT_TRUE(WaitFor([&] { return Named("Info . . .") != 0; })) << "no Info box";
  EXPECT_EQ(Named("About Tarvo's Noctra!"), 0u);
  kill(app, SIGTERM);
  EXPECT_EQ(WaitExit(), 0);
}

}  // namespace
}  // namespace e2e
