// SPDX-License-Identifier: MIT
// The dialogs and help boxes on a real X server, opened from the menu with the keyboard as a
// user does: the Activation Corner dialog chooses the corner that blanks, the About dialog shows
// its picture and texts, each help box opens and closes with Enter.
#include "e2e_fixture.h"

#include <X11/Xatom.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>

namespace e2e {
namespace {

struct Outer {
  int x = 0, y = 0, cx = 0, cy = 0;  // X coordinates, y downwards; decorations included
  int left = 0, top = 0;             // the decorations' extents
};

class DialogsOnX : public Desktop {
 protected:
  Window Titled(const std::string& title) { return Named(title.c_str()); }
  // The keys go to the window with the focus, the program's main window or dialog, in order.
  void Keys(std::initializer_list<const char*> names) {
    for (const char* k : names) Key(k);
  }
  // Waits for a window of that title, mapped, decorated and with the focus (0 when it does not
  // come), so the next keys are its own.
  Window Opened(const std::string& title) {
    Window w = 0;
    WaitFor([&] {
      w = Titled(title);
      XWindowAttributes a;
      return w && XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable &&
             OuterOf(w).top > 0;
    });
    if (w && !WaitFocus(w)) ADD_FAILURE() << title << " did not get the focus";
    return w;
  }
  // Starts the program and opens the Activation Corner dialog from the menu with the pointer
  // at (100, 600); the dialog, or 0.
  Window StartWithCornerDialog() {
    StartApp();
    Move(100, 600);
    if (!WaitFocus(MainWindow())) ADD_FAILURE() << "the main window did not get the focus";
    Keys({"F10", "Down", "Return"});
    return Opened("Activation Corner");
  }
  Outer OuterOf(Window w) {
    Outer o;
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w, &a)) return o;
    Window child;
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &o.x, &o.y, &child);
    Atom type;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    long e[4] = {0, 0, 0, 0};
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                           XA_CARDINAL, &type, &format, &n, &after, &data) == Success &&
        data && n == 4) {
      for (int i = 0; i < 4; ++i) e[i] = reinterpret_cast<long*>(data)[i];
    }
    if (data) XFree(data);
    o.left = static_cast<int>(e[0]);
    o.top = static_cast<int>(e[2]);
    o.x -= o.left;
    o.y -= o.top;
    o.cx = a.width + static_cast<int>(e[0] + e[1]);
    o.cy = a.height + static_cast<int>(e[2] + e[3]);
    return o;
  }
  void Shot(const char* name) {
    if (const char* dir = std::getenv("NOCTRA_SHOTS"))
      server->Run(
          {"sh", "-c", "xwd -root -silent | convert xwd:- " + std::string(dir) + "/" + name});
  }
};

TEST_F(DialogsOnX, CornerChosenWithTheKeyboardBlanksThereAndIsSaved) {
  const Window dlg = StartWithCornerDialog();
  ASSERT_NE(dlg, 0u) << "no Activation Corner dialog";
  // (175, 66) units of 3 x 3 pixels from the pointer: 525 right, 198 up; 252 x 216 outside
  // (once the window manager has settled the frame).
  Outer o;
  WaitFor([&] {
    o = OuterOf(dlg);
    return o.cx == 252 && o.cy == 216 && std::abs(o.x - (100 + 525)) <= 1 &&
           std::abs(o.y + o.cy - (600 - 198)) <= 1;
  });
  EXPECT_EQ(o.cx, 252);
  EXPECT_EQ(o.cy, 216);
  EXPECT_NEAR(o.x, 100 + 525, 1);
  EXPECT_NEAR(o.y + o.cy, 600 - 198, 1);
  Shot("x11_corner.png");
  Keys({"Down", "Return"});
  ASSERT_TRUE(WaitFor([&] { return Titled("Activation Corner") == 0; }))
      << "Enter did not close the dialog";

  Move(1023, 0);
  EXPECT_TRUE(WaitFor([&] { return Cover() != 0; })) << "the upper right does not blank";
  Move(500, 400);
  EXPECT_TRUE(WaitFor([&] { return Cover() == 0; }));
  Move(0, 767);
  ASSERT_TRUE(WaitTicks(3));
  EXPECT_EQ(Cover(), 0u) << "the lower left still blanks";

  Move(500, 400);
  CloseThroughWindowManager();
  EXPECT_EQ(WaitExit(), 0);
  EXPECT_NE(Profile().find("\"Activation Corner\" = <DF 00 00 00>"), std::string::npos)
      << Profile();
}

TEST_F(DialogsOnX, AfterABlankingTheOpenDialogStillTakesTheKeys) {
  ASSERT_NE(StartWithCornerDialog(), 0u);
  Move(2, 765);  // the lower-left corner, still in force
  ASSERT_TRUE(WaitFor([&] { return Cover() != 0; })) << "no blanking";
  Move(500, 400);
  ASSERT_TRUE(WaitFor([&] { return Cover() == 0; }));
  EXPECT_TRUE(WaitFocus(Titled("Activation Corner"))) << "the dialog did not get the focus back";
  Key("Escape");
  EXPECT_TRUE(WaitFor([&] { return Titled("Activation Corner") == 0; }))
      << "the dialog did not get the key";
  // And the main window has the keys back: the menu opens again.
  EXPECT_TRUE(WaitFocus(MainWindow()));
  Keys({"F10", "Down", "Return"});
  EXPECT_NE(Opened("Activation Corner"), 0u);
}

// The window manager may draw buttons that the dialog's frame has not asked for; minimising
// through them must not leave the program waiting on a dialog nobody can see.
TEST_F(DialogsOnX, TheCornerDialogMinimisedByTheWindowManagerComesBack) {
  const Window dlg = StartWithCornerDialog();
  ASSERT_NE(dlg, 0u);
  // The minimise unmaps it; the program maps it again.
  XSelectInput(dpy, dlg, StructureNotifyMask);
  XSync(dpy, False);
  server->Xdotool({"windowminimize", std::to_string(dlg)});
  XEvent e;
  EXPECT_TRUE(WaitFor([&] { return XCheckTypedWindowEvent(dpy, dlg, UnmapNotify, &e); }))
      << "the window manager did not minimise the dialog";
  EXPECT_TRUE(WaitFor([&] {
    XWindowAttributes a;
    return XGetWindowAttributes(dpy, dlg, &a) && a.map_state == IsViewable;
  })) << "the dialog stayed minimised";
  EXPECT_TRUE(WaitFocus(dlg));
  Key("Escape");
  EXPECT_TRUE(WaitFor([&] { return Titled("Activation Corner") == 0; }));
}

TEST_F(DialogsOnX, AboutShowsItsWholePictureAndTextsAndEscapeClosesIt) {
  StartApp();
  Move(500, 700);
  Keys({"F10", "Right", "Down", "Up", "Return"});
  const Window dlg = Opened("About Tarvo's Noctra!");
  ASSERT_NE(dlg, 0u) << "no About dialog";
  Outer o;
  WaitFor([&] {
    o = OuterOf(dlg);
    return o.cx == 750 && o.cy == 540;
  });
  EXPECT_EQ(o.cx, 750);
  EXPECT_EQ(o.cy, 540);
  xenv::Screenshot shot;
  auto px = [&](int x, int y) { return shot.At(x, y) & 0xFFFFFF; };
  const int bottom = o.y + o.cy;  // the frame's lower edge, exclusive
  // The picture: 499 x 352 with its lower-left corner 72 pixels above the lower edge; the
  // background shows above it and right of it, and nowhere inside it (once it is painted).
  const int picTop = bottom - 72 - 352, picLeft = o.x;
  int grey = 0;
  WaitFor([&] {
    shot = server->RootScreenshot();
    if (shot.width == 0) return false;
    grey = 0;
    for (int y = picTop; y < picTop + 352; ++y)
      for (int x = picLeft + o.left; x < picLeft + 499; ++x) grey += px(x, y) == 0xCCCCCC;
    return grey < 499 * 352 / 100;
  });
  ASSERT_GT(shot.width, 0);
  Shot("x11_about.png");
  EXPECT_LT(grey, 499 * 352 / 100);
  EXPECT_EQ(px(picLeft + 250, picTop - 2), 0xCCCCCCu);
  EXPECT_EQ(px(picLeft + 502, picTop + 100), 0xCCCCCCu);
  // Ink in both rows of text under it, each row whole inside the frame.
  auto inkIn = [&](int top, int height) {
    int n = 0;
    for (int y = top; y < top + height; ++y)
      for (int x = o.x + o.left; x < o.x + o.cx - 1; ++x) n += px(x, y) == 0x000000;
    return n;
  };
  EXPECT_GT(inkIn(bottom - 39 - 24, 24), 100) << "no row of four texts";
  EXPECT_GT(inkIn(bottom - 9 - 24, 24), 100) << "no notice line";
  EXPECT_EQ(inkIn(bottom - 9, 8), 0) << "text below the notice line's box";
  Key("Escape");
  EXPECT_TRUE(WaitFor([&] { return Titled("About Tarvo's Noctra!") == 0; }));
  EXPECT_NE(MainWindow(), 0u);
}

TEST_F(DialogsOnX, EachHelpBoxOpensAndClosesWithEnter) {
  StartApp();
  Move(500, 700);
  const struct {
    std::initializer_list<const char*> keys;
    const char* title;
  } boxes[] = {
      {{"F10", "Right", "Down", "Return"}, "Info . . ."},
      {{"F10", "Right", "Down", "Down", "Return"}, "Configure . . ."},
      {{"F10", "Right", "Down", "Down", "Down", "Return"}, "Usage . . ."},
  };
  for (const auto& b : boxes) {
    ASSERT_TRUE(WaitFocus(MainWindow()));
    Keys(b.keys);
    const Window box = Opened(b.title);
    ASSERT_NE(box, 0u) << b.title;
    // The text stands whole under the title bar: the box was laid out for the decorations it
    // got, so its first rows are the margin above the text, pale grey. Looked at once the box
    // is painted (text in it) and stands still.
    Outer o = OuterOf(box);
    EXPECT_TRUE(WaitFor([&] {
      const xenv::Screenshot shot = server->RootScreenshot();
      int text = 0;
      for (int y = o.y + o.top; y < o.y + o.cy && y < shot.height; ++y)
        for (int x = o.x + o.left; x < o.x + o.cx - o.left && x < shot.width; ++x)
          text += (shot.At(x, y) & 0xC0C0C0) == 0;  // dark: antialiased text
      return text > 50;
    })) << b.title
        << ": no text";
    const xenv::Screenshot shot = StillScreen();
    o = OuterOf(box);
    int ink = 0;
    for (int y = o.y + o.top; y < o.y + o.top + 4; ++y)
      for (int x = o.x + o.left; x < o.x + o.cx - o.left; ++x)
        ink += (shot.At(x, y) & 0xFFFFFF) != 0xCCCCCC;
    EXPECT_EQ(ink, 0) << b.title << ": something reaches the top edge";
    Key("Return");
    EXPECT_TRUE(WaitFor([&] { return Titled(b.title) == 0; })) << b.title;
  }
}

}  // namespace
}  // namespace e2e
