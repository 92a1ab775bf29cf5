// SPDX-License-Identifier: MIT
// The cover (blank) window: black over the whole root, on top, invisible pointer, grabs.
#include "x11/host_fixture.h"
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "host/x11/x11_native.h"
#include "pm/pmwin.h"

namespace x11test {
namespace {

class CoverTest : public HostTest {
 protected:
  // A white window of another client, as a stand-in for the desktop.
  Window MapOtherWindow(bool overrideRedirect, int x = 0, int y = 0, int w = 1024, int h = 768) {
    XSetWindowAttributes a = {};
    a.background_pixel = WhitePixel(probe, DefaultScreen(probe));
    a.override_redirect = overrideRedirect;
    Window win = XCreateWindow(probe, DefaultRootWindow(probe), x, y, w, h, 0, CopyFromParent,
                               InputOutput, CopyFromParent, CWBackPixel | CWOverrideRedirect, &a);
    XMapRaised(probe, win);
    XSync(probe, False);
    return win;
  }
};

TEST_F(CoverTest, CoversTheWholeRootInBlack) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  MapOtherWindow(false);
  WindowId w = MakeCover();
  host->SetShowState(w, ShowState::Maximized);
  host->Show(w, true);
  host->Activate(w);
  ASSERT_TRUE(PumpUntil([&] { return rec.Last(Event::Configured) != nullptr; }));
  SyncHost();
  EXPECT_EQ(rec.Last(Event::Configured)->rect, (Rect{0, 0, 1024, 768}));
  EXPECT_EQ(rec.Last(Event::Configured)->state, ShowState::Maximized);
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(probe, Xid(w), &a));
  EXPECT_TRUE(a.override_redirect);
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(a.y, 0);
  EXPECT_EQ(a.width, 1024);
  EXPECT_EQ(a.height, 768);
  EXPECT_EQ(LongProperty(Xid(w), "_NET_WM_BYPASS_COMPOSITOR"), std::vector<long>{1});
  // Black from the server's background alone, before anybody paints.
  std::string error;
  xenv::Screenshot shot = server->RootScreenshot(&error);
  ASSERT_EQ(shot.width, 1024) << error;
  ASSERT_EQ(shot.height, 768);
  EXPECT_EQ(std::count(shot.pixels.begin(), shot.pixels.end(), 0u), 1024 * 768);
}

// The screen shrinks (RandR, as when a monitor goes): the program hears the new size, the
// cover follows it, and pointer positions count from the new bottom edge.
TEST_F(CoverTest, FollowsTheScreenWhenItChangesSize) {
  ASSERT_NO_FATAL_FAILURE(Start(false, {1600, 1000}));
  WindowId w = MakeCover();
  host->Show(w, true);
  SyncHost();
  // Xvfb shrinks the screen but reports that its one output cannot follow: the status is not
  // the test, the root's size is.
  server->Run({"xrandr", "--fb", "1280x800"});
  ASSERT_TRUE(PumpUntil([&] { return rec.Count(Event::Screen) > 0; }));
  EXPECT_EQ(rec.Last(Event::Screen)->rect, (Rect{0, 0, 1280, 800}));
  EXPECT_EQ(host->ScreenSize(), (Size{1280, 800}));
  SyncHost();
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(probe, Xid(w), &a));
  EXPECT_EQ(a.width, 1280);
  EXPECT_EQ(a.height, 800);
  ASSERT_EQ(server->Xdotool({"mousemove", "1279", "0"}).status, 0);
  EXPECT_EQ(host->PointerPos(), (Point{1279, 799}));
}

TEST_F(CoverTest, RaisesItselfAboveNewWindows) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  WindowId w = MakeCover();
  host->Show(w, true);
  host->Activate(w);
  ASSERT_TRUE(PumpUntil([&] { return TopChild() == Xid(w); }));
  MapOtherWindow(true, 10, 10, 100, 100);  // a popup
  ASSERT_TRUE(PumpUntil([&] { return TopChild() == Xid(w); }));
  // A managed window, mapped and raised by the window manager in its frame, then the cover
  // above it again.
  const Window managed = MapOtherWindow(false, 10, 10, 100, 100);
  ASSERT_TRUE(PumpUntil([&] {
    XWindowAttributes a;
    return XGetWindowAttributes(probe, managed, &a) && a.map_state == IsViewable &&
           TopLevelOf(managed) != managed;
  })) << "the window manager did not map the window";
  EXPECT_TRUE(PumpUntil([&] { return TopChild() == Xid(w); }));
  xenv::Screenshot shot = server->RootScreenshot();
  ASSERT_EQ(shot.width, 1024);
  EXPECT_EQ(std::count(shot.pixels.begin(), shot.pixels.end(), 0u), 1024 * 768);
}

// Other clients' windows (the root's substructure: every window any client makes, maps, moves
// or destroys) are watched only while a cover is there to stay above them, from before it is
// mapped; otherwise a desktop that opens a thousand windows would wake the program for each.
TEST_F(CoverTest, WatchesOtherClientsWindowsOnlyWhileACoverIsThere) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  auto* c = static_cast<xcb_connection_t*>(pm::host::x11::NativeConnectionOf(*host));
  const auto rootEvents = [&] {
    xcb_get_window_attributes_reply_t* r = xcb_get_window_attributes_reply(
        c, xcb_get_window_attributes(c, DefaultRootWindow(probe)), nullptr);
    const uint32_t mask = r ? r->your_event_mask : 0;
    std::free(r);
    return mask;
  };
  const uint32_t others = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  EXPECT_EQ(rootEvents(), uint32_t{XCB_EVENT_MASK_STRUCTURE_NOTIFY}) << "the root's size only";
  for (int round = 0; round < 2; ++round) {
    // A tick (its sample) between two blankings, as the program has: a cover is raised at most
    // once a tick.
    (void)host->PointerPos();
    const WindowId w = MakeCover();
    EXPECT_EQ(rootEvents() & others, others) << "not watched before the cover is mapped";
    host->Show(w, true);
    host->Activate(w);
    ASSERT_TRUE(PumpUntil([&] { return TopChild() == Xid(w); }));
    MapOtherWindow(true, 10, 10, 100, 100);
    EXPECT_TRUE(PumpUntil([&] { return TopChild() == Xid(w); })) << "not raised above it";
    host->DestroyWindow(w);
    EXPECT_TRUE(PumpUntil([&] { return (rootEvents() & others) == 0; })) << round;
    EXPECT_EQ(rootEvents(), uint32_t{XCB_EVENT_MASK_STRUCTURE_NOTIFY}) << round;
  }
}

// The server paints a cover black from its background wherever it is exposed: a black fill
// adds nothing and is not sent, until something else has been drawn on it.
TEST_F(CoverTest, PaintsOnlyWhatItsBlackBackgroundDoesNotShow) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  const WindowId w = MakeCover();
  host->Show(w, true);
  host->Activate(w);
  ASSERT_TRUE(PumpUntil([&] { return TopChild() == Xid(w); }));
  SyncHost();
  // White drawn on it by another client, where the server would never draw: a black fill that
  // went out would show.
  XGCValues v = {};
  v.foreground = WhitePixel(probe, DefaultScreen(probe));
  GC gc = XCreateGC(probe, Xid(w), GCForeground, &v);
  XFillRectangle(probe, Xid(w), gc, 0, 0, 1024, 768);
  XFreeGC(probe, gc);
  XSync(probe, False);
  const auto paint = [&](const std::function<void(Surface&)>& draw) {
    Surface* s = host->BeginPaint(w);
    ASSERT_NE(s, nullptr);
    draw(*s);
    host->EndPaint(w);
    SyncHost();
  };
  paint([](Surface& s) { s.FillRect({0, 0, 1024, 768}, 0xFF000000); });
  EXPECT_EQ(PixelAt(500, 400), 0xFFFFFFu) << "the black background painted again";
  paint([](Surface& s) {
    s.FillRect({0, 0, 20, 20}, 0xFFFF0000);
    s.FillRect({0, 0, 1024, 768}, 0xFF000000);
  });
  EXPECT_EQ(PixelAt(500, 400), 0u) << "black over what else was drawn";
  EXPECT_EQ(PixelAt(10, 760), 0u);
  host->DestroyWindow(w);
}

TEST_F(CoverTest, GrabsWithAnInvisiblePointerAndTakesKeys) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  WindowId w = MakeCover();
  std::vector<Argb> clear(32 * 32, 0);
  host->SetCursor(w, {32, 32, clear}, {16, 16});
  host->Show(w, true);
  host->Activate(w);
  EXPECT_TRUE(PumpUntil([&] { return KeyboardTaken() && PointerTaken(); }));
  XFixesCursorImage* img = XFixesGetCursorImage(probe);
  ASSERT_NE(img, nullptr);
  int visible = 0;
  for (int i = 0; i < img->width * img->height; ++i) visible += (img->pixels[i] >> 24) != 0;
  EXPECT_EQ(visible, 0);
  XFree(img);

  ASSERT_EQ(server->Xdotool({"key", "x"}).status, 0);
  ASSERT_EQ(server->Xdotool({"mousemove", "20", "700"}).status, 0);
  ASSERT_TRUE(PumpUntil([&] { return rec.Count(Event::Key) >= 2 && rec.Count(Event::Moved) > 0; }));
  const Event* down = nullptr;
  for (const auto& e : rec.events) {
    if (e.kind == Event::Key && !down) down = &e;
  }
  EXPECT_EQ(down->w, w);
  EXPECT_EQ(down->key.ch, 'x');
  EXPECT_FALSE(down->key.up);
  EXPECT_TRUE(rec.Last(Event::Key)->key.up);
  EXPECT_EQ(rec.Last(Event::Moved)->at, (Point{20, 67}));

  host->DestroyWindow(w);
  SyncHost();
  EXPECT_FALSE(KeyboardTaken());
  EXPECT_FALSE(PointerTaken());
}

// Without a window manager nobody gives the focus back when the cover goes: X hands a cover's
// focus to PointerRoot, and the keys go to whatever window the pointer is over. The cover takes
// the keys with its grab and leaves the focus where it was (a second blanker beside it sees
// there where the keys were); only while another client keeps the keyboard does it take the
// focus, and then gives it back to another program's window that had it, unless another took
// it meanwhile. A window gone meanwhile, or another client's override-redirect window (another
// blanker's cover), gets nothing, and keys that would then be lost follow the pointer. (A frame
// of ours that had the focus is the core's to activate again.)
TEST_F(CoverTest, WithoutAWindowManagerTheFocusGoesBackToTheOtherProgramsWindow) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  const auto focus = [&] {
    Window f = 0;
    int revert = 0;
    XGetInputFocus(probe, &f, &revert);
    return f;
  };
  enum class Meanwhile { Nothing, AnotherTookIt, ItsWindowWent };
  enum class Then { ItsWindow, TheOther, ThePointer };
  struct Case {
    const char* name;
    bool keyboardKept;  // by another client as the cover comes, for a moment
    bool overrideRedirect;
    Meanwhile meanwhile;
    Then then;
  };
  const Case cases[] = {
      {"the keyboard grabbed", false, false, Meanwhile::Nothing, Then::ItsWindow},
      {"the keyboard kept for a moment", true, false, Meanwhile::Nothing, Then::ItsWindow},
      {"another took the focus meanwhile", true, false, Meanwhile::AnotherTookIt, Then::TheOther},
      {"its window went meanwhile", false, false, Meanwhile::ItsWindowWent, Then::ThePointer},
      {"an override-redirect window had it", true, true, Meanwhile::Nothing, Then::ThePointer},
  };
  const Window later = MapOtherWindow(false, 500, 100, 300, 200);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Window had = MapOtherWindow(c.overrideRedirect, 100, 100, 300, 200);
    // A window that goes with the focus leaves it on None: the keys lost.
    XSetInputFocus(probe, had,
                   c.meanwhile == Meanwhile::ItsWindowWent ? RevertToNone : RevertToParent,
                   CurrentTime);
    if (c.keyboardKept) {
      ASSERT_EQ(XGrabKeyboard(probe, DefaultRootWindow(probe), False, GrabModeAsync, GrabModeAsync,
                              CurrentTime),
                GrabSuccess);
    }
    XSync(probe, False);
    const WindowId cover = MakeCover();
    host->Show(cover, true);
    host->Activate(cover);
    if (c.keyboardKept) {
      ASSERT_TRUE(PumpUntil([&] { return focus() == Xid(cover); }));
      XUngrabKeyboard(probe, CurrentTime);
      XSync(probe, False);
    }
    ASSERT_TRUE(PumpUntil([&] { return KeyboardTaken(); }));
    if (!c.keyboardKept) {
      EXPECT_EQ(focus(), had) << "the grab moved the focus";
    }
    // The pointer away from the windows, where a focus on the root would send the keys elsewhere.
    ASSERT_EQ(server->Xdotool({"mousemove", "900", "700"}).status, 0);
    if (c.meanwhile == Meanwhile::AnotherTookIt)
      XSetInputFocus(probe, later, RevertToParent, CurrentTime);
    if (c.meanwhile == Meanwhile::ItsWindowWent) XDestroyWindow(probe, had);
    XSync(probe, False);
    host->DestroyWindow(cover);
    SyncHost();
    const Window want = c.then == Then::ItsWindow  ? had
                        : c.then == Then::TheOther ? later
                                                   : PointerRoot;
    EXPECT_TRUE(PumpUntil([&] { return focus() == want; })) << "focus on " << focus();
    if (c.meanwhile != Meanwhile::ItsWindowWent) XDestroyWindow(probe, had);
  }
}

// Another client's XSendEvent is not the server's word: a made-up DestroyNotify neither makes
// the cover forgotten (it would stay on the screen after its end) nor closes a frame, and a
// WM_DELETE_WINDOW sent to the cover asks nothing.
TEST_F(CoverTest, OtherClientsMadeUpEventsChangeNothing) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  WindowSpec spec;
  spec.outer = {100, 300, 450, 200};
  spec.title = spec.className = "Frame";
  spec.decor = {.titleBar = true, .sysMenu = true, .dlgBorder = true, .taskList = true};
  const WindowId frame = host->CreateWindow(spec);
  host->Show(frame, true);
  const WindowId cover = MakeCover();
  host->Show(cover, true);
  host->Activate(cover);
  ASSERT_TRUE(PumpUntil([&] { return KeyboardTaken() && TopChild() == Xid(cover); }));
  for (const WindowId w : {cover, frame}) {
    XEvent e = {};
    e.xdestroywindow.type = DestroyNotify;
    e.xdestroywindow.event = Xid(w);
    e.xdestroywindow.window = Xid(w);
    XSendEvent(probe, Xid(w), False, StructureNotifyMask, &e);
  }
  XEvent close = {};
  close.xclient.type = ClientMessage;
  close.xclient.window = Xid(cover);
  close.xclient.message_type = XInternAtom(probe, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(probe, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(probe, Xid(cover), False, NoEventMask, &close);
  XSync(probe, False);
  Pump(300);
  EXPECT_EQ(rec.Count(Event::Close), 0) << "a close request came of it";
  const Window coverXid = Xid(cover);
  host->DestroyWindow(cover);
  SyncHost();
  // Gone, as it should be, the window is no window any more: that error is the answer.
  const auto handler = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  XWindowAttributes a;
  const bool onScreen = XGetWindowAttributes(probe, coverXid, &a) && a.map_state == IsViewable;
  XSync(probe, False);
  XSetErrorHandler(handler);
  EXPECT_FALSE(onScreen) << "the cover stayed on the screen";
  EXPECT_FALSE(KeyboardTaken());
  host->DestroyWindow(frame);
}

// What a key press carries: the character its keysym with the modifiers makes, the control
// characters PM passes on, and the virtual key.
TEST_F(CoverTest, KeysCarryTheirCharacterAndVirtualKey) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  WindowId w = MakeCover();
  host->Show(w, true);
  host->Activate(w);
  ASSERT_TRUE(PumpUntil([&] { return KeyboardTaken(); }));
  struct Case {
    const char* keys;
    uint16_t ch, vk;
  };
  const Case cases[] = {
      {"a", 'a', 0},
      {"shift+a", 'A', 0},
      {"ctrl+h", 'h', 0},
      {"BackSpace", '\b', VK_BACKSPACE},
      {"Tab", '\t', VK_TAB},
      {"shift+Tab", 0, VK_BACKTAB},
      {"Return", '\r', VK_NEWLINE},
      {"KP_Enter", '\r', VK_ENTER},
      {"Escape", 0x1B, VK_ESC},
      {"F3", 0, VK_F1 + 2},
  };
  for (const Case& c : cases) {
    rec.events.clear();
    ASSERT_EQ(server->Xdotool({"key", c.keys}).status, 0);
    ASSERT_TRUE(PumpUntil([&] {
      for (const auto& e : rec.events)
        if (e.kind == Event::Key && e.key.up) return true;
      return false;
    })) << c.keys;
    const Event* press = nullptr;
    for (const auto& e : rec.events)
      if (e.kind == Event::Key && !e.key.up && e.key.vk != VK_SHIFT && e.key.vk != VK_CTRL)
        press = &e;
    ASSERT_NE(press, nullptr) << c.keys;
    EXPECT_EQ(press->key.ch, c.ch) << c.keys;
    EXPECT_EQ(press->key.vk, c.vk) << c.keys;
  }
  host->DestroyWindow(w);
}

TEST_F(CoverTest, GrabIsRetriedWhileAnotherClientHoldsIt) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  ASSERT_EQ(XGrabKeyboard(probe, DefaultRootWindow(probe), False, GrabModeAsync, GrabModeAsync,
                          CurrentTime),
            GrabSuccess);
  XSync(probe, False);
  WindowId w = MakeCover();
  host->Show(w, true);
  host->Activate(w);
  EXPECT_TRUE(PumpUntil([&] { return PointerTaken(); }));
  XUngrabKeyboard(probe, CurrentTime);
  XSync(probe, False);
  EXPECT_TRUE(PumpUntil([&] { return KeyboardTaken(); }, 800));
}

// Another client (another blanker's cover) holds the pointer, so the cover sees none of its
// motion. When that client lets go, the server tells the cover that the pointer came into it,
// and where: reported as a move, so a pointer that left the corner meanwhile is seen at once.
TEST_F(CoverTest, HearsWhereThePointerIsWhenAnotherClientsPointerGrabEnds) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  ASSERT_EQ(server->Xdotool({"mousemove", "10", "760"}).status, 0);
  ASSERT_EQ(XGrabPointer(probe, DefaultRootWindow(probe), False, PointerMotionMask, GrabModeAsync,
                         GrabModeAsync, None, None, CurrentTime),
            GrabSuccess);
  XSync(probe, False);
  const WindowId w = MakeCover();
  host->Show(w, true);
  host->Activate(w);
  ASSERT_TRUE(PumpUntil([&] { return KeyboardTaken(); }));
  ASSERT_EQ(server->Xdotool({"mousemove", "300", "200"}).status, 0);
  Pump(100);
  EXPECT_EQ(rec.Count(Event::Moved), 0) << "a motion reached the cover through the other's grab";
  XUngrabPointer(probe, CurrentTime);
  XSync(probe, False);
  ASSERT_TRUE(PumpUntil([&] { return rec.Count(Event::Moved) > 0; })) << "no word of the pointer";
  EXPECT_EQ(rec.Last(Event::Moved)->w, w);
  EXPECT_EQ(rec.Last(Event::Moved)->at, (Point{300, 567}));
  host->DestroyWindow(w);
}

// Another program keeps the keyboard for longer than the first second of retries: the wait then
// stops retrying every 50 ms, but every tick tries again for as long as the cover is there, so
// once the other lets go the keys no longer reach a window under the black cover.
TEST_F(CoverTest, KeepsTryingOnceATickWhileTheGrabStaysTaken) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  // A managed window has the focus, as on a desktop.
  WindowSpec fs;
  fs.outer = {100, 100, 300, 200};
  fs.title = "other";
  fs.className = "other";
  fs.decor.titleBar = true;
  const WindowId frame = host->CreateWindow(fs);
  host->Show(frame, true);
  host->Activate(frame);
  ASSERT_TRUE(PumpUntil([&] {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(probe, &focus, &revert);
    return focus == Xid(frame);
  }));
  ASSERT_EQ(XGrabKeyboard(probe, DefaultRootWindow(probe), False, GrabModeAsync, GrabModeAsync,
                          CurrentTime),
            GrabSuccess);
  XSync(probe, False);
  WindowId w = MakeCover();
  host->Show(w, true);
  host->Activate(w);
  Pump(1300);
  XUngrabKeyboard(probe, CurrentTime);
  XSync(probe, False);
  Pump(200);
  EXPECT_FALSE(KeyboardTaken());  // no retries from the wait after about a second
  // No retry timer keeps the wait awake any more: over 300 ms it wakes only for the few
  // events the ungrab itself causes, not every 50 ms.
  const uint32_t t0 = host->NowMs();
  int wakes = 0;
  while (host->NowMs() - t0 < 300) {
    host->Wait(t0 + 300, rec);
    ++wakes;
  }
  EXPECT_LE(wakes, 3);
  // The tick's sample tries again, and takes the keyboard.
  host->PointerPos();
  EXPECT_TRUE(KeyboardTaken());
  // Keys still reach it.
  server->Xdotool({"key", "space"});
  EXPECT_TRUE(PumpUntil([&] {
    const Event* k = rec.Last(Event::Key);
    return k && k->w == w;
  }));
}

}  // namespace
}  // namespace x11test
