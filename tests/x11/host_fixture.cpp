// SPDX-License-Identifier: MIT
#include "x11/host_fixture.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdlib>

#include "host/x11/x11_native.h"

namespace x11test {

// Stores each host callback as one Event in a list, and drives a host on a private X server while
// a second connection, the probe, looks at the result. Start comes first, since it fills the
// server, host and probe that the other helpers dereference. PumpUntil passes rec to the host's
// wait, and tests then query the recorded events through Count and Last. The property, tree, pixel
// and grab helpers ask the server through the probe, so SyncHost is needed before them when the
// host's latest requests must count.
int Recorder::Count(Event::Kind k) const {
  int n = 0;
  for (const auto& e : events) n += e.kind == k;
  return n;
}

const Event* Recorder::Last(Event::Kind k) const {
  // Newest first. The pointer refers into the vector, so fetch it again after more events were
  // recorded.
  for (auto it = events.rbegin(); it != events.rend(); ++it) {
    if (it->kind == k) return &*it;
  }
  return nullptr;
}

void Recorder::Exposed(WindowId w, const Rect& a) {
  events.push_back({.kind = Event::Exposed, .w = w, .rect = a});
}
void Recorder::Configured(WindowId w, const Rect& o, const Insets& i, ShowState s) {
  events.push_back({.kind = Event::Configured, .w = w, .rect = o, .insets = i, .state = s});
}
void Recorder::Key(WindowId w, const KeyEvent& k) {
  events.push_back({.kind = Event::Key, .w = w, .key = k});
}
void Recorder::PointerMoved(WindowId w, Point at) {
  events.push_back({.kind = Event::Moved, .w = w, .at = at});
}
void Recorder::Button(WindowId w, int b, bool down, Point at) {
  events.push_back({.kind = Event::Button, .w = w, .at = at, .button = b, .flag = down});
}
void Recorder::Activated(WindowId w, bool active) {
  events.push_back({.kind = Event::Activated, .w = w, .flag = active});
}
void Recorder::CloseRequested(WindowId w) { events.push_back({.kind = Event::Close, .w = w}); }
void Recorder::QuitRequested(QuitReason why) {
  events.push_back({.kind = Event::Quit, .why = why});
}
void Recorder::ScreenChanged(Size size) {
  events.push_back({.kind = Event::Screen, .rect = {0, 0, size.cx, size.cy}});
}
void Recorder::DesktopAsked() { events.push_back({.kind = Event::Asked}); }

void HostTest::Start(bool windowManager, Size screen) {
  std::string error;
  server = xenv::Server::Start(
      {.windowManager = windowManager, .width = screen.cx, .height = screen.cy}, error);
  // A failed ASSERT returns from Start only and leaves the later members null, which TearDown
  // accepts.
  ASSERT_NE(server, nullptr) << error;
  // Must precede Connect, which is given no display name.
  setenv("DISPLAY", server->display().c_str(), 1);
  // No session bus: the host would offer its service on the bus of whoever runs the tests.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/noctra-test-bus", 1);
  host = Connect("noctra", error);
  ASSERT_NE(host, nullptr) << error;
  probe = XOpenDisplay(server->display().c_str());
  ASSERT_NE(probe, nullptr);
  // Tests that kill the server must not have Xlib end the test process through the probe: its
  // IO error handler (process-wide) only returns, and the exit handler after it does nothing.
  XSetIOErrorHandler([](Display*) { return 0; });
  XSetIOErrorExitHandler(
      probe, [](Display*, void*) {}, nullptr);
}

void HostTest::TearDown() {
  // Both connections close while the server still runs.
  host.reset();
  if (probe != nullptr) XCloseDisplay(probe);
  server.reset();
}

bool HostTest::PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  uint32_t until = host->NowMs() + static_cast<uint32_t>(timeoutMs);
  while (!done()) {
    // The signed difference survives a wrap of the 32-bit clock: started at 0xFFFFFF00 with 3000
    // ms, `until` is 0xAB8, and at 0xFFFFFFF0 the difference is still 2760. On timeout the
    // condition gets one last look.
    if (static_cast<int32_t>(until - host->NowMs()) <= 0) return done();
    host->Wait(std::min(until, host->NowMs() + 20), rec);
  }
  return true;
}

void HostTest::Pump(int ms) {
  // The condition never holds, so the timeout alone ends the wait.
  PumpUntil([] { return false; }, ms);
}

void HostTest::SyncHost() {
  // X keeps requests in order only within one connection, so syncing the probe alone would not
  // cover the host's requests.
  host->PointerPos();  // a round trip on the host's connection
  XSync(probe, False);
}

Window HostTest::Xid(WindowId w) { return pm::host::x11::NativeWindowOf(*host, w); }

std::string HostTest::TextProperty(Window w, const char* name) {
  Atom prop = XInternAtom(probe, name, False);
  Atom type = 0;
  int format = 0;
  unsigned long n = 0;
  unsigned long rest = 0;
  unsigned char* data = nullptr;
  std::string out;
  // The length counts 32-bit units, so text is cut after 16384 bytes. A missing property succeeds
  // with null data and gives an empty string.
  if (XGetWindowProperty(probe, w, prop, 0, 4096, False, AnyPropertyType, &type, &format, &n, &rest,
                         &data) == Success &&
      data != nullptr) {
    if (format == 8) out.assign(reinterpret_cast<char*>(data), n);
    XFree(data);
  }
  return out;
}

std::vector<long> HostTest::LongProperty(Window w, const char* name) {
  Atom prop = XInternAtom(probe, name, False);
  Atom type = 0;
  int format = 0;
  unsigned long n = 0;
  unsigned long rest = 0;
  unsigned char* data = nullptr;
  std::vector<long> out;
  if (XGetWindowProperty(probe, w, prop, 0, 1 << 20, False, AnyPropertyType, &type, &format, &n,
                         &rest, &data) == Success &&
      data != nullptr) {
    // Xlib delivers 32-bit items as an array of C long, even where long has 64 bits; n counts
    // items, not bytes.
    if (format == 32) out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + n);
    XFree(data);
  }
  return out;
}

Window HostTest::TopLevelOf(Window w) {
  Window root = DefaultRootWindow(probe);
  for (;;) {
    Window r = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(probe, w, &r, &parent, &children, &n)) return 0;
    if (children != nullptr) XFree(children);
    // Without a reparenting window manager this is `w` itself. Do not pass the root, which has no
    // parent to climb to.
    if (parent == root) return w;
    w = parent;
  }
}

uint32_t HostTest::PixelAt(int x, int y) {
  XSync(probe, False);
  XImage* img = XGetImage(probe, DefaultRootWindow(probe), x, y, 1, 1, AllPlanes, ZPixmap);
  // Cannot be mistaken for a colour, as the mask below clears the top byte.
  if (img == nullptr) return 0xDEADBEEF;
  uint32_t p = static_cast<uint32_t>(XGetPixel(img, 0, 0)) & 0xFFFFFF;
  XDestroyImage(img);
  return p;
}

Window HostTest::TopChild() {
  Window r = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  XQueryTree(probe, DefaultRootWindow(probe), &r, &parent, &children, &n);
  // XQueryTree lists children from bottom to top, unmapped ones included: of three, children[2] is
  // the top.
  Window top = n > 0 ? children[n - 1] : 0;
  if (children != nullptr) XFree(children);
  return top;
}

bool HostTest::KeyboardTaken() {
  int r = XGrabKeyboard(probe, DefaultRootWindow(probe), False, GrabModeAsync, GrabModeAsync,
                        CurrentTime);
  // Success means nobody held the keyboard, so the probe must let go of it again.
  if (r == GrabSuccess) XUngrabKeyboard(probe, CurrentTime);
  // Makes sure the release has reached the server before the host tries its own grab.
  XSync(probe, False);
  return r == AlreadyGrabbed;
}

bool HostTest::PointerTaken() {
  // The empty event mask is enough, since only the grab's status matters.
  int r = XGrabPointer(probe, DefaultRootWindow(probe), False, 0, GrabModeAsync, GrabModeAsync,
                       None, None, CurrentTime);
  if (r == GrabSuccess) XUngrabPointer(probe, CurrentTime);
  XSync(probe, False);
  return r == AlreadyGrabbed;
}

WindowId HostTest::MakeCover() {
  WindowSpec s;
  s.kind = WindowKind::Cover;
  s.outer = {0, 0, 10, 10};  // ignored: a cover always covers the root
  s.className = "BlankWin";
  return host->CreateWindow(s);
}

WindowId HostTest::ShownFrame(Rect outer) {
  WindowSpec s;
  s.outer = outer;
  s.title = "t";
  s.className = "c";
  const WindowId w = host->CreateWindow(s);
  host->Show(w, true);
  // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function with a
  // value; the id comes back even after a timeout.
  EXPECT_TRUE(PumpUntil([&] { return rec.Count(Event::Exposed) > 0; }));
  return w;
}

}  // namespace x11test
