// SPDX-License-Identifier: MIT
// Frame windows: their properties for the window manager, geometry with decorations, show
// states through the window manager, and drawing that reaches the screen.
#include "host/x11/x11_native.h"
#include "x11/host_fixture.h"
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <ostream>

namespace x11test {
namespace {

// Builds the spec these tests start from. The outer rectangle counts y up from the bottom of the
// screen. With shell set, the position in outer is not passed on as a hint and just the size
// counts.
WindowSpec FrameSpec(Rect outer, bool shell = false) {
  WindowSpec s;
  s.kind = WindowKind::Frame;
  s.outer = outer;
  s.shellPosition = shell;
  s.title = "Tarvo's Noctra!";
  s.className = "Tarvo's Noctra!";
  s.decor = {.titleBar = true,
             .sysMenu = true,
             .minButton = true,
             .maxButton = true,
             .dlgBorder = true,
             .taskList = true};
  return s;
}

// Start(false) gives a server without a window manager, so frames have no decorations and geometry
// can be checked exactly. Start(true) runs one, and the tests must then pump until its answers
// arrive.
class FrameTest : public HostTest {
 protected:
  // The Configured events so far, for failure messages.
  std::string Trace() {
    std::string t;
    for (const auto& e : rec.events) {
      if (e.kind != Event::Configured) continue;
      t += std::to_string(e.rect.x) + "," + std::to_string(e.rect.y) + " " +
           std::to_string(e.rect.cx) + "x" + std::to_string(e.rect.cy) + " state " +
           std::to_string(int(e.state)) + "\n";
    }
    return t;
  }
};

TEST_F(FrameTest, PropertiesDescribeTheFrame) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  // The owner keeps the task list entry that the second window gives up, so the two can be
  // compared. It must exist first, because transientFor takes its id.
  WindowId owner = host->CreateWindow(FrameSpec({0, 0, 300, 200}));
  WindowSpec spec = FrameSpec({10, 10, 200, 100});
  spec.title = "Caf\xe9";  // Latin-1
  spec.decor.taskList = false;
  spec.decor.maxButton = false;
  spec.transientFor = owner;
  WindowId w = host->CreateWindow(spec);
  ASSERT_NE(w, 0u);
  Window x = Xid(w);
  SyncHost();

  EXPECT_EQ(TextProperty(x, "WM_NAME"), "Caf\xe9");
  // The title goes out twice: WM_NAME keeps the Latin-1 byte E9, while _NET_WM_NAME is UTF-8,
  // where the same letter takes the two bytes C3 A9.
  EXPECT_EQ(TextProperty(x, "_NET_WM_NAME"), "Caf\xc3\xa9");
  // The length is given because the value holds NULs, at which a plain literal would end. The name
  // has 15 characters, so two copies with their NULs make 2 x 16 = 32 bytes.
  EXPECT_EQ(TextProperty(x, "WM_CLASS"), std::string("Tarvo's Noctra!\0Tarvo's Noctra!\0", 32));
  std::vector<long> protocols = LongProperty(x, "WM_PROTOCOLS");
  EXPECT_NE(std::find(protocols.begin(), protocols.end(),
                      long(XInternAtom(probe, "WM_DELETE_WINDOW", False))),
            protocols.end());
  // functions: move, close, minimise; decorations: border, title, menu, minimise button.
  EXPECT_EQ(LongProperty(x, "_MOTIF_WM_HINTS"),
            (std::vector<long>{3, 4 | 32 | 8, 2 | 8 | 16 | 32, 0, 0}));
  // A dialog with only a title bar has no system menu, so the window manager offers no close.
  WindowSpec titleOnly = FrameSpec({10, 10, 200, 100});
  // Assigning the whole struct clears the flags not named here, so the system menu and both
  // buttons from FrameSpec are gone.
  titleOnly.decor = {.titleBar = true, .dlgBorder = true};
  titleOnly.transientFor = owner;
  const WindowId dialog = host->CreateWindow(titleOnly);
  SyncHost();
  // The leading 3 says that functions and decorations are both given. Function 4 is move alone,
  // without 32 for close; decorations 2 and 8 are border and title.
  EXPECT_EQ(LongProperty(Xid(dialog), "_MOTIF_WM_HINTS"), (std::vector<long>{3, 4, 2 | 8, 0, 0}));
  host->DestroyWindow(dialog);
  std::vector<long> state = LongProperty(x, "_NET_WM_STATE");
  EXPECT_EQ(state,
            std::vector<long>{long(XInternAtom(probe, "_NET_WM_STATE_SKIP_TASKBAR", False))});
  EXPECT_EQ(LongProperty(x, "WM_TRANSIENT_FOR"), std::vector<long>{long(Xid(owner))});
  EXPECT_TRUE(LongProperty(Xid(owner), "_NET_WM_STATE").empty());  // in the taskbar

  const Argb icon[] = {0xFFFF0000, 0x80000000, 0x00000000, 0xFF0000FF};
  // The property is expected as width, height and then the pixels in the order given, so a 2 x 2
  // icon makes six items.
  host->SetIcon(w, {2, 2, icon});
  SyncHost();
  // Xlib sign-extends 32-bit items into its longs.
  std::vector<long> got = LongProperty(x, "_NET_WM_ICON");
  // With 64-bit longs the pixel 0xFFFF0000 comes back as 0xFFFFFFFFFFFF0000. Masking to the low 32
  // bits makes it comparable with the expected value.
  for (long& v : got) v &= 0xFFFFFFFFL;
  EXPECT_EQ(got, (std::vector<long>{2, 2, 0xFFFF0000L, 0x80000000L, 0, 0xFF0000FFL}));
  // An empty image takes the icon property away instead of leaving one of size 0 x 0.
  host->SetIcon(w, {});
  host->SetTitle(w, "Other");
  SyncHost();
  EXPECT_TRUE(LongProperty(x, "_NET_WM_ICON").empty());
  EXPECT_EQ(TextProperty(x, "_NET_WM_NAME"), "Other");
}

// How a property is stored: its type's name, format and number of items.
struct Stored {
  // The defaults are also the value for a property that does not exist, so a comparison with
  // Stored{} tests for absence.
  std::string type;
  int format = 0;
  unsigned long items = 0;
  bool operator==(const Stored&) const = default;
};

// Lets a failed comparison print as, for example, "STRING/8 x14" instead of raw bytes. It stands
// in the namespace of Stored so that gtest finds it by argument lookup.
std::ostream& operator<<(std::ostream& os, const Stored& s) {
  return os << s.type << "/" << s.format << " x" << s.items;
}

Stored StoredAs(Display* d, Window w, const char* name) {
  Stored s;
  Atom type = 0;
  unsigned long rest = 0;
  unsigned char* data = nullptr;
  // AnyPropertyType accepts whatever type is stored, so a wrong type shows up in the result. The
  // read stops at 1024 longs, and items counts what was read, not what may lie beyond.
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1024, False, AnyPropertyType, &type,
                         &s.format, &s.items, &rest, &data) != Success)
    return s;
  if (data != nullptr) XFree(data);
  // A missing property is still a successful call, with type 0 and no items. Asking for the name
  // of atom 0 would be an X error, so the type stays empty.
  if (type != 0) {
    char* t = XGetAtomName(d, type);
    s.type = t;
    XFree(t);
  }
  return s;
}

// The ICCCM properties as Xlib's own readers decode them, which accept only the types, formats
// and lengths the conventions define.
TEST_F(FrameTest, WindowManagerHintsAreTheConventionsStructures) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  const WindowId owner = host->CreateWindow(FrameSpec({0, 0, 300, 200}));
  struct Case {
    const char* what;
    Rect outer;
    bool shellPosition;
    bool sizeBorder, maxButton;
    long flags;  // WM_SIZE_HINTS' flags
    int x, y;    // X's, y down from the top of the 1024 x 768 screen
  } cases[] = {
      // A position of the program's own is marked the user's too, so window managers keep it.
      // Without a sizing border or a maximise button the size is fixed: minimum and maximum
      // are the size.
      {"placed",
       {10, 10, 200, 100},
       false,
       false,
       false,
       USPosition | PPosition | PSize | PMinSize | PMaxSize | PWinGravity,
       10,
       658},
      {"placed off the screen",
       {-50, 700, 120, 90},
       false,
       false,
       false,
       USPosition | PPosition | PSize | PMinSize | PMaxSize | PWinGravity,
       -50,
       -22},
      {"placed by the shell",
       {10, 10, 200, 100},
       true,
       false,
       false,
       PSize | PMinSize | PMaxSize | PWinGravity,
       0,
       0},
      {"with a sizing border", {10, 10, 200, 100}, true, true, false, PSize | PWinGravity, 0, 0},
      {"with a maximise button", {10, 10, 200, 100}, true, false, true, PSize | PWinGravity, 0, 0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    WindowSpec spec = FrameSpec(t.outer, t.shellPosition);
    spec.decor.sizeBorder = t.sizeBorder;
    spec.decor.dlgBorder = !t.sizeBorder;
    spec.decor.maxButton = t.maxButton;
    spec.className = "noctra";
    spec.transientFor = owner;
    const WindowId w = host->CreateWindow(spec);
    ASSERT_NE(w, 0u);
    const Window x = Xid(w);
    SyncHost();

    EXPECT_EQ(StoredAs(probe, x, "WM_NORMAL_HINTS"), (Stored{"WM_SIZE_HINTS", 32, 18}));
    XSizeHints size = {};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(probe, x, &size, &supplied));
    EXPECT_EQ(size.flags, t.flags);
    if (t.flags & USPosition) {
      EXPECT_EQ(size.x, t.x);
      EXPECT_EQ(size.y, t.y);
    }
    EXPECT_EQ(size.width, t.outer.cx);  // no window manager: no decorations
    EXPECT_EQ(size.height, t.outer.cy);
    EXPECT_EQ(size.win_gravity, NorthWestGravity);
    if (t.flags & PMaxSize) {
      EXPECT_EQ(size.min_width, t.outer.cx);
      EXPECT_EQ(size.max_width, t.outer.cx);
      EXPECT_EQ(size.min_height, t.outer.cy);
      EXPECT_EQ(size.max_height, t.outer.cy);
    }
    // Nothing else is set: increments, aspects and base size are 0.
    std::vector<long> words(18, 0);
    words[0] = t.flags, words[1] = t.x, words[2] = t.y;
    words[3] = t.outer.cx, words[4] = t.outer.cy, words[17] = NorthWestGravity;
    if (t.flags & PMaxSize) words[5] = words[7] = t.outer.cx, words[6] = words[8] = t.outer.cy;
    EXPECT_EQ(LongProperty(x, "WM_NORMAL_HINTS"), words);

    EXPECT_EQ(StoredAs(probe, x, "WM_HINTS"), (Stored{"WM_HINTS", 32, 9}));
    XWMHints* hints = XGetWMHints(probe, x);
    ASSERT_NE(hints, nullptr);
    EXPECT_EQ(hints->flags, InputHint | StateHint);
    EXPECT_EQ(hints->input, True);
    EXPECT_EQ(hints->initial_state, NormalState);
    XFree(hints);
    // Minimised before it is shown: the window manager maps it iconified.
    host->SetShowState(w, ShowState::Minimized);
    SyncHost();
    hints = XGetWMHints(probe, x);
    ASSERT_NE(hints, nullptr);
    EXPECT_EQ(hints->flags, InputHint | StateHint);
    EXPECT_EQ(hints->initial_state, IconicState);
    XFree(hints);

    EXPECT_EQ(StoredAs(probe, x, "WM_CLASS"), (Stored{"STRING", 8, 14}));
    XClassHint cls = {};
    ASSERT_TRUE(XGetClassHint(probe, x, &cls));
    EXPECT_STREQ(cls.res_name, "noctra");
    EXPECT_STREQ(cls.res_class, "noctra");
    XFree(cls.res_name);
    XFree(cls.res_class);

    EXPECT_EQ(StoredAs(probe, x, "WM_PROTOCOLS"), (Stored{"ATOM", 32, 1}));
    Atom* protocols = nullptr;
    int n = 0;
    ASSERT_TRUE(XGetWMProtocols(probe, x, &protocols, &n));
    ASSERT_EQ(n, 1);
    EXPECT_EQ(protocols[0], XInternAtom(probe, "WM_DELETE_WINDOW", False));
    XFree(protocols);

    EXPECT_EQ(StoredAs(probe, x, "WM_TRANSIENT_FOR"), (Stored{"WINDOW", 32, 1}));
    Window transientFor = 0;
    ASSERT_TRUE(XGetTransientForHint(probe, x, &transientFor));
    EXPECT_EQ(transientFor, Xid(owner));
    host->DestroyWindow(w);
  }
  EXPECT_EQ(StoredAs(probe, Xid(owner), "WM_TRANSIENT_FOR"), Stored{});  // owned by nobody
}

TEST_F(FrameTest, OuterSizeWithDecorationsIsTheRequestedOne) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  WindowId w = host->CreateWindow(FrameSpec({100, 100, 450, 200}, true));
  host->Show(w, true);
  // A Configured event may still describe the frame without decorations. Waiting for a top inset,
  // the full outer size and the same insets from DecorInsets makes sure that the decorated
  // geometry is the one measured.
  auto settled = [&] {
    const Event* e = rec.Last(Event::Configured);
    return e != nullptr && e->insets.top > 0 && e->rect.cx == 450 && e->rect.cy == 200 &&
           host->DecorInsets(w) == e->insets;
  };
  ASSERT_TRUE(PumpUntil(settled)) << (rec.Last(Event::Configured)
                                          ? rec.Last(Event::Configured)->rect.cx
                                          : -1);
  Pump(100);  // nothing undoes it afterwards
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(probe, TopLevelOf(Xid(w)), &a));
  // X reports a width without the border, so both borders are added to get the outer size of the
  // window manager's frame.
  EXPECT_EQ(a.width + 2 * a.border_width, 450);
  EXPECT_EQ(a.height + 2 * a.border_width, 200);
  const Event* e = rec.Last(Event::Configured);
  Insets in = e->insets;
  ASSERT_TRUE(XGetWindowAttributes(probe, Xid(w), &a));
  // The client window gets what the decorations leave: with insets of 4 left, 4 right, 24 top and
  // 4 bottom, 450 x 200 would leave 442 x 172.
  EXPECT_EQ(a.width, 450 - in.left - in.right);
  EXPECT_EQ(a.height, 200 - in.top - in.bottom);
  EXPECT_EQ(e->state, ShowState::Normal);
}

// A frame of a fixed size (no sizing border, no maximise button) tells each new size it asks
// for as fixed before it asks, so the window manager lets it take it.
TEST_F(FrameTest, AFixedSizeFollowsTheSizesAskedFor) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  WindowSpec spec = FrameSpec({100, 100, 450, 200}, true);
  spec.decor.maxButton = false;
  const WindowId w = host->CreateWindow(spec);
  host->Show(w, true);
  auto outerIs = [&](int cx, int cy) {
    return [&, cx, cy] {
      const Event* e = rec.Last(Event::Configured);
      XWindowAttributes a;
      return e != nullptr && e->insets.top > 0 && e->rect.cx == cx && e->rect.cy == cy &&
             XGetWindowAttributes(probe, TopLevelOf(Xid(w)), &a) &&
             a.width + 2 * a.border_width == cx && a.height + 2 * a.border_width == cy;
    };
  };
  ASSERT_TRUE(PumpUntil(outerIs(450, 200))) << Trace();
  const Rect at = rec.Last(Event::Configured)->rect;
  host->SetOuterRect(w, {at.x, at.y, 300, 150});
  ASSERT_TRUE(PumpUntil(outerIs(300, 150))) << Trace();
  XSizeHints size = {};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(probe, Xid(w), &size, &supplied));
  const Insets in = rec.Last(Event::Configured)->insets;
  EXPECT_EQ(size.flags & (PMinSize | PMaxSize), PMinSize | PMaxSize);
  EXPECT_EQ(size.min_width, 300 - in.left - in.right);
  EXPECT_EQ(size.max_width, 300 - in.left - in.right);
  EXPECT_EQ(size.min_height, 150 - in.top - in.bottom);
  EXPECT_EQ(size.max_height, 150 - in.top - in.bottom);
}

// The position reported is where the frame is on the screen, kept from the events that move
// it (the window manager's and the server's own notices, reparenting), so a move by another
// client asks the server nothing: moves by another client and by the program, and a resize by
// another client (undone: the frame has no sizing border), with and without a window manager.
class PlacementTest : public FrameTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PlacementTest, ReportedPositionIsWhereTheFrameIsOnTheScreen) {
  ASSERT_NO_FATAL_FAILURE(Start(GetParam()));
  const WindowId w = host->CreateWindow(FrameSpec({100, 300, 400, 200}));
  host->Show(w, true);
  const Window x = Xid(w);
  // Where the content's upper-left pixel is on the root, as the probe sees it, against where
  // the last report puts it.
  auto onScreen = [&] {
    int tx = 0, ty = 0;
    Window child = 0;
    XTranslateCoordinates(probe, x, DefaultRootWindow(probe), 0, 0, &tx, &ty, &child);
    return Point{tx, ty};
  };
  auto reported = [&] {
    const Event* e = rec.Last(Event::Configured);
    if (e == nullptr) return Point{-1, -1};
    return Point{e->rect.x + e->insets.left, 768 - (e->rect.y + e->rect.cy) + e->insets.top};
  };
  auto agree = [&] {
    XSync(probe, False);
    return reported() == onScreen();
  };
  auto settled = [&](const char* what) {
    EXPECT_TRUE(PumpUntil(agree)) << what << ": reported " << reported().x << "," << reported().y
                                  << ", on the screen " << onScreen().x << "," << onScreen().y
                                  << "\n"
                                  << Trace();
  };
  ASSERT_TRUE(PumpUntil([&] {
    const Event* e = rec.Last(Event::Configured);
    return e != nullptr && (!GetParam() || e->insets.top > 0);
  }));
  settled("shown");
  // The requests the host sent in between: the sequence numbers of two of its own no-ops. The
  // window manager may still be finishing its work on the new frame (its state, its
  // decorations: properties the host reads), so two moves are tried a few times; one pair of
  // them has to cost nothing.
  auto* own = static_cast<xcb_connection_t*>(pm::host::x11::NativeConnectionOf(*host));
  ASSERT_NE(own, nullptr);
  const std::string id = std::to_string(x);
  unsigned requests = 0;
  for (int attempt = 0; attempt < 5; ++attempt) {
    const unsigned before = xcb_no_operation(own).sequence;
    ASSERT_EQ(server->Xdotool({"windowmove", id, "300", "250"}).status, 0);
    settled("moved by another client");
    ASSERT_EQ(server->Xdotool({"windowmove", id, "40", "60"}).status, 0);
    settled("moved again");
    requests = xcb_no_operation(own).sequence - before - 1;
    if (requests == 0) break;
  }
  EXPECT_EQ(requests, 0u) << "requests for two moves";
  host->SetOuterRect(w, {500, 100, 400, 200});
  settled("moved by the program");
  ASSERT_EQ(server->Xdotool({"windowsize", id, "350", "180"}).status, 0);
  settled("resized by another client");
}

INSTANTIATE_TEST_SUITE_P(WindowManager, PlacementTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Openbox" : "None"; });

// Whether a window manager runs is kept from its check window: once one is killed (its check
// window goes with it), a frame shown takes the keys itself, since nobody else hands them out.
TEST_F(FrameTest, AfterTheWindowManagerIsKilledAFrameShownTakesTheKeysItself) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  const WindowId first = ShownFrame();
  server->StopWindowManager(SIGKILL);
  // Whatever the server told of the window manager's end is dispatched before the next show.
  SyncHost();
  host->Poll(rec);
  XSetInputFocus(probe, PointerRoot, RevertToPointerRoot, CurrentTime);
  XSync(probe, False);
  const WindowId second = ShownFrame({300, 300, 200, 100});
  auto focus = [&] {
    Window f = 0;
    int revert = 0;
    XGetInputFocus(probe, &f, &revert);
    return f;
  };
  EXPECT_TRUE(PumpUntil([&] { return focus() == Xid(second); })) << "focus on " << focus();
  host->DestroyWindow(second);
  host->DestroyWindow(first);
}

TEST_F(FrameTest, ShowStatesGoThroughTheWindowManager) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  WindowId w = host->CreateWindow(FrameSpec({50, 300, 450, 200}));
  host->Show(w, true);
  // Makes a condition for PumpUntil. The wanted state is captured by value, because the returned
  // lambda outlives the call whose parameter it is.
  auto state = [&](ShowState s) {
    return [&, s] {
      const Event* e = rec.Last(Event::Configured);
      return e != nullptr && e->state == s && e->insets.top > 0;
    };
  };
  ASSERT_TRUE(PumpUntil(state(ShowState::Normal)));
  Pump(100);
  // No sizing border: a resize from outside is undone.
  ASSERT_EQ(server->Xdotool({"windowsize", std::to_string(Xid(w)), "300", "150"}).status, 0);
  Pump(200);
  // A copy, because later events replace the last one; the return from maximised must restore this
  // rectangle, position included.
  Rect normal = rec.Last(Event::Configured)->rect;
  EXPECT_EQ((Size{normal.cx, normal.cy}), (Size{450, 200}));
  // Without a sizing border the user cannot resize, yet maximise still works.
  host->SetShowState(w, ShowState::Maximized);
  ASSERT_TRUE(PumpUntil(state(ShowState::Maximized)));
  // The maximised state can be told before the new size, so this waits up to a second more. Its
  // result is dropped, as the next check reports the width actually reached.
  PumpUntil([&] { return rec.Last(Event::Configured)->rect.cx == 1024; }, 1000);
  EXPECT_EQ(rec.Last(Event::Configured)->rect.cx, 1024);
  host->SetShowState(w, ShowState::Normal);
  ASSERT_TRUE(PumpUntil([&] {
    const Event* e = rec.Last(Event::Configured);
    return e->state == ShowState::Normal && e->rect == normal;
  })) << rec.Last(Event::Configured)->rect.x
      << "," << rec.Last(Event::Configured)->rect.y << " " << rec.Last(Event::Configured)->rect.cx
      << "x" << rec.Last(Event::Configured)->rect.cy;
  host->SetShowState(w, ShowState::Minimized);
  ASSERT_TRUE(PumpUntil(state(ShowState::Minimized)));
  host->SetShowState(w, ShowState::Normal);
  ASSERT_TRUE(PumpUntil(state(ShowState::Normal)))
      << Trace() << server->Xprop({"-id", std::to_string(Xid(w)), "WM_STATE", "_NET_WM_STATE"}).out
      << server->Xwininfo({"-id", std::to_string(Xid(w))}).out;
}

TEST_F(FrameTest, DrawingReachesTheScreenRightSideUp) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  // Content 200 x 100 with its top-left at (100, 300) in X terms.
  WindowId w = host->CreateWindow(FrameSpec({100, 768 - 400, 200, 100}));
  host->Show(w, true);
  ASSERT_TRUE(PumpUntil([&] { return rec.Count(Event::Exposed) > 0; }));
  EXPECT_EQ(rec.Last(Event::Exposed)->rect, (Rect{0, 0, 200, 100}));

  Surface* s = host->BeginPaint(w);
  ASSERT_NE(s, nullptr);
  s->FillRect({0, 0, 200, 100}, 0xFFFFFFFF);
  s->FillRect({10, 20, 30, 40}, 0xFFFF0000);
  s->DrawLine({0, 0}, {5, 0}, 0xFF0000FF);
  const uint8_t alpha[] = {255, 0, 0, 255};
  s->DrawMask({50, 50}, {2, 2, alpha}, 0xFF00FF00);
  const Argb pixels[] = {0xFFFF0000, 0x00000000};  // one column: red on top, clear below
  s->DrawImage({60, 50}, {1, 2, pixels});
  s->SetClip({150, 0, 10, 10});
  s->FillRect({0, 0, 200, 100}, 0xFF000000);
  host->EndPaint(w);
  SyncHost();

  struct Probe {
    int x, y;
    uint32_t rgb;
  };
  const Probe probes[] = {
      {110, 379, 0xFF0000}, {139, 340, 0xFF0000}, {110, 380, 0xFFFFFF}, {109, 379, 0xFFFFFF},
      {100, 399, 0x0000FF}, {105, 399, 0x0000FF}, {106, 399, 0xFFFFFF}, {100, 398, 0xFFFFFF},
      {150, 348, 0x00FF00}, {151, 348, 0xFFFFFF}, {151, 349, 0x00FF00}, {150, 349, 0xFFFFFF},
      {160, 348, 0xFF0000}, {160, 349, 0xFFFFFF}, {250, 399, 0x000000}, {259, 390, 0x000000},
      {260, 399, 0xFFFFFF}, {250, 389, 0xFFFFFF},
  };
  for (const auto& p : probes) {
    EXPECT_EQ(PixelAt(p.x, p.y), p.rgb) << p.x << "," << p.y;
  }
}

}  // namespace
}  // namespace x11test
