// SPDX-License-Identifier: MIT
// Running the program under test and looking at what it put on the screen.
#include "e2e_fixture.h"

#include <X11/Xatom.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/extensions/record.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

namespace e2e {

namespace {
// The tests look at windows that may vanish under them: that is no error of theirs.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// A file that cannot be opened reads as "", the same as an empty one.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Puts a waitpid status into words: exit(3) gives "exit status 3", a death by signal gives that
// signal's description.
std::string Describe(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("killed by ") + strsignal(WTERMSIG(status));
  return "status " + std::to_string(status);
}
}  // namespace

// Returns the first line of the output that holds one of the marks, matched with case, or "" when
// there is none.
std::string SanitizerReport(const std::string& output) {
  // AddressSanitizer, LeakSanitizer, UndefinedBehaviorSanitizer, ThreadSanitizer... all name
  // themselves; UBSan's checks say "runtime error:" on the faulting line.
  static const char* const kMarks[] = {"Sanitizer", "runtime error:"};
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    for (const char* mark : kMarks)
      if (line.find(mark) != std::string::npos) return line;
  }
  return "";
}

// The program's ticks, counted from its QueryKeymap requests. Other samples (a window appearing
// under the pointer makes one) come close to a tick; requests less than half a tick apart count
// once. Its SetInputFocus requests are counted too (the two requests are neighbours, so one
// range records both, and GetInputFocus between them, which is not counted). Its
// PolyFillRectangle requests are counted by the drawable they fill, in a range of their own.
class TickWatch {
 public:
  // RECORD wants two connections: the enabled context takes over data_, so creating, disabling and
  // freeing it go through control_. On an early nullptr the destructor closes whatever was opened.
  static std::unique_ptr<TickWatch> Start(const std::string& display, Window ofClient) {
    std::unique_ptr<TickWatch> w(new TickWatch());
    w->control_ = XOpenDisplay(display.c_str());
    w->data_ = XOpenDisplay(display.c_str());
    int major = 0, minor = 0;
    if (!w->control_ || !w->data_ || !XRecordQueryVersion(w->control_, &major, &minor))
      return nullptr;
    XRecordRange* ranges[2] = {XRecordAllocRange(), XRecordAllocRange()};
    static_assert(X_SetInputFocus < X_QueryKeymap && X_QueryKeymap - X_SetInputFocus == 2);
    ranges[0]->core_requests.first = X_SetInputFocus;
    ranges[0]->core_requests.last = X_QueryKeymap;
    ranges[1]->core_requests.first = ranges[1]->core_requests.last = X_PolyFillRectangle;
    // Any resource of a client stands for that client here, so one window's id selects all the
    // requests of the program that created it.
    XRecordClientSpec client = ofClient;
    w->context_ = XRecordCreateContext(w->control_, XRecordFromServerTime, &client, 1, ranges, 2);
    XFree(ranges[0]);
    XFree(ranges[1]);
    // The server reads its connections independently; the context must exist there before data_
    // asks to enable it.
    XSync(w->control_, False);
    // The asynchronous form returns at once and leaves the data to XRecordProcessReplies. Seen
    // keeps a raw pointer, which stays good while the unique_ptr changes hands because the object
    // itself does not move.
    if (!w->context_ || !XRecordEnableContextAsync(w->data_, w->context_, Seen,
                                                   reinterpret_cast<XPointer>(w.get())))
      return nullptr;
    return w;
  }
  // Works on a half-started watch too. The context is disabled and freed through control_, with a
  // round trip, before the connection that carries its data is closed.
  ~TickWatch() {
    if (control_ && context_) {
      XRecordDisableContext(control_, context_);
      XRecordFreeContext(control_, context_);
      XSync(control_, False);
    }
    if (data_) XCloseDisplay(data_);
    if (control_) XCloseDisplay(control_);
  }
  // Seen runs inside XRecordProcessReplies, on the caller's thread, so the counters need no lock.
  // That call does not block: it takes in what has arrived so far.
  long Count() {
    XRecordProcessReplies(data_);
    return ticks_;
  }
  long FocusRequests() {
    XRecordProcessReplies(data_);
    return focusRequests_;
  }
  long FillsOn(Window w) {
    XRecordProcessReplies(data_);
    const auto it = fills_.find(w);
    return it == fills_.end() ? 0 : it->second;
  }

 private:
  TickWatch() = default;
  // Besides client requests the library delivers start and end marks without data; those become
  // -1, which matches no opcode. A request's first byte is its major opcode.
  static void Seen(XPointer self, XRecordInterceptData* d) {
    auto* w = reinterpret_cast<TickWatch*>(self);
    const int request = d->category == XRecordFromClient && d->data_len > 0 ? d->data[0] : -1;
    // Server time is in milliseconds. Requests at 1000, 1040 and 2000 make two ticks: the first
    // always counts, 1040 is only 40 after it, 2000 is 1000 after it. last_ moves only on a
    // counted request.
    if (request == X_QueryKeymap && (w->ticks_ == 0 || d->server_time - w->last_ >= 500)) {
      ++w->ticks_;
      w->last_ = d->server_time;
    }
    if (request == X_SetInputFocus) ++w->focusRequests_;
    // data_len counts units of four bytes, so 3 means the header, the drawable and the graphics
    // context are there.
    if (request == X_PolyFillRectangle && d->data_len >= 3) {
      // The drawable follows the request's header, in the client's (this machine's) byte order.
      uint32_t drawable = 0;
      std::memcpy(&drawable, d->data + 4, sizeof drawable);
      ++w->fills_[drawable];
    }
    // The callback owns the data it is handed and must free it on every path.
    XRecordFreeData(d);
  }
  Display* control_ = nullptr;
  Display* data_ = nullptr;
  XRecordContext context_ = 0;
  long ticks_ = 0;
  Time last_ = 0;
  long focusRequests_ = 0;
  std::map<Window, long> fills_;
};

// Defined here, where TickWatch is a complete type: destroying the watches that the fixture owns
// needs it.
Desktop::Desktop() = default;
Desktop::~Desktop() = default;

void Desktop::SetUp() {
  // Xlib's default handler ends the process on an error. With this one, a call on a vanished
  // window just returns its failure value, which the helpers below check.
  XSetErrorHandler(IgnoreXErrors);
  std::string error;
  // The settings are read once, here, so a test class has to set them in its constructor, as a
  // member set in the test body comes too late.
  server = xenv::Server::Start({.windowManager = windowManager,
                                .tiling = tiling,
                                .i3Config = i3Config,
                                .width = screenWidth,
                                .height = screenHeight,
                                .screens = screens},
                               error);
  ASSERT_TRUE(server) << error;
  dpy = XOpenDisplay(AppDisplay().c_str());
  ASSERT_NE(dpy, nullptr);
  // A desktop that is not black, so a screen left black would show.
  XSetWindowBackground(dpy, DefaultRootWindow(dpy), 0x336699);
  XClearWindow(dpy, DefaultRootWindow(dpy));
  XSync(dpy, False);
  // mkdtemp fills in the X's in place. The directory exists before the test body runs, so a test
  // can write Noctra.INI there before StartApp.
  char tmpl[] = "/tmp/noctra-e2e-XXXXXX";
  dir = mkdtemp(tmpl);
  if (sessionBus) StartSessionBus();
}

void Desktop::StartSessionBus() {
  busDaemon = std::make_unique<xenv::BusDaemon>();
  busAddress = busDaemon->address();
  ASSERT_FALSE(busAddress.empty()) << "dbus-daemon printed no address";
}

void Desktop::TearDown() {
  // The program goes first, while its X server and bus still run and its log still exists. The
  // failure text already holds the output, so the branch below prints it only when the test failed
  // for another reason.
  const std::string failure = EndApp();
  if (!failure.empty()) {
    ADD_FAILURE() << failure;
  } else if (HasFailure() && !Output().empty()) {
    std::cerr << "The program's output:\n" << Output();
  }
  busDaemon.reset();
  ticks_.reset();
  othersTicks_.clear();
  if (dpy) XCloseDisplay(dpy);
  dpy = nullptr;
  server.reset();
  if (!dir.empty()) std::filesystem::remove_all(dir);
}

const char* NoctraBin() {
  // An empty variable counts as unset and falls back to the built-in path.
  const char* bin = std::getenv("NOCTRA_E2E_BIN");
  return bin && *bin ? bin : NOCTRA_BIN;
}

void Desktop::StartApp() {
  std::vector<std::string> argv = wrapper;
  argv.push_back(bin);
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  // These pointers reach into argv's strings, so argv must not change from here to execvp.
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  ended_ = killed_ = false;
  started_ = true;
  const pid_t parent = getpid();
  app = fork();
  if (app == 0) {
    // It goes with the test process, should that die first.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // Had the parent died before prctl took effect, no signal would ever come; a changed parent id
    // shows that.
    if (getppid() != parent) _exit(127);
    setenv("DISPLAY", AppDisplay().c_str(), 1);
    // The test's X server, never a Wayland compositor of whoever runs the tests.
    unsetenv("WAYLAND_DISPLAY");
    // The test's own bus or none: never the session of whoever runs the tests.
    setenv("DBUS_SESSION_BUS_ADDRESS",
           busAddress.empty() ? "unix:path=/nonexistent/noctra-test-bus" : busAddress.c_str(), 1);
    if (chdir(dir.c_str()) != 0) _exit(126);
    // Each start truncates the log, so Output() tells of the latest run only.
    const int log = open("noctra.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) {
      dup2(log, 1);
      dup2(log, 2);
    }
    execvp(cargv[0], cargv.data());
    // Reached only when execvp failed. _exit skips the exit handlers and stdio buffers copied from
    // the test process; EndApp then reports "exit status 127".
    _exit(127);
  }
  ASSERT_GT(app, 0);
  ASSERT_TRUE(WaitFor([&] { return MainWindow() != 0; })) << "the main window did not appear\n"
                                                          << Output();
}

// Returns the exit code, or -1 when the program was not started, is still running at the limit, or
// died by a signal; ended_ tells the last case from the others. The status is kept because waitpid
// yields it only once.
int Desktop::WaitExit(std::chrono::milliseconds limit) {
  if (ended_) return WIFEXITED(exitStatus_) ? WEXITSTATUS(exitStatus_) : -1;
  if (app <= 0) return -1;
  int status = 0;
  if (!WaitFor([&] { return waitpid(app, &status, WNOHANG) == app; }, limit)) return -1;
  // The process is reaped and its id may be reused, so nothing may signal it any more.
  app = -1;
  ended_ = true;
  exitStatus_ = status;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// For a test that wants a sudden death: killed_ keeps EndApp from reporting the signal as a
// failure.
void Desktop::KillApp() {
  if (app <= 0) return;
  kill(app, SIGKILL);
  waitpid(app, &exitStatus_, 0);
  app = -1;
  ended_ = killed_ = true;
}

// Returns "" when all went well or nothing was started. Clearing started_ makes a second call,
// such as TearDown's after a test's own, do nothing.
std::string Desktop::EndApp() {
  if (!started_) return "";
  started_ = false;
  std::string failure;
  if (app > 0) {
    kill(app, SIGTERM);
    // -1 alone could also mean a death by signal, already reaped; only with ended_ still false did
    // the time run out.
    if (WaitExit(patience) == -1 && !ended_) {
      failure = "the program did not end within " + std::to_string(patience.count()) +
                " ms of SIGTERM; killed\n";
      KillApp();
      // This kill was not the test's wish, so the check below must report it as well.
      killed_ = false;
    }
  }
  if (ended_ && !killed_ && !(WIFEXITED(exitStatus_) && WEXITSTATUS(exitStatus_) == 0))
    failure += "the program ended with " + Describe(exitStatus_) + "\n";
  const std::string output = Output();
  // Looked for even after a clean exit or a KillApp, since UBSan can print its error and let the
  // program go on.
  const std::string report = SanitizerReport(output);
  if (!report.empty()) failure += "the program reported a fault: " + report + "\n";
  ended_ = killed_ = false;
  if (failure.empty()) return "";
  return failure + "The program's output:\n" + output;
}

// With display ":5" and appScreen 1 this gives ":5.1". It needs a started server.
std::string Desktop::AppDisplay() const {
  return server->display() + "." + std::to_string(appScreen);
}

std::string Desktop::Output() const { return dir.empty() ? "" : ReadFile(dir + "/noctra.log"); }

bool Desktop::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  // A limit of zero means patience, not "do not wait". The condition is called repeatedly, at
  // least once, and once more after the deadline, so a change during the last sleep still counts.
  const auto end = std::chrono::steady_clock::now() + (limit.count() ? limit : patience);
  do {
    if (done()) return true;
    std::this_thread::sleep_for(10ms);
  } while (std::chrono::steady_clock::now() < end);
  return done();
}

// Starts the watch on first use, and requests made before that are not counted. A test that asks
// about fills or focus requests must therefore call this, or WaitTicks, before the action it
// checks.
bool Desktop::WatchTicks() {
  if (!ticks_) {
    const Window w = MainWindow();
    if (w) ticks_ = TickWatch::Start(server->display(), w);
    if (!ticks_) {
      ADD_FAILURE() << "cannot watch the program's ticks (no RECORD extension?)";
      return false;
    }
  }
  return true;
}

// The next use starts a new watch, from zero, on the main window of that moment.
void Desktop::StopWatchingTicks() { ticks_.reset(); }

long Desktop::FocusRequests() { return WatchTicks() ? ticks_->FocusRequests() : 0; }

long Desktop::FillsOn(Window w) { return WatchTicks() ? ticks_->FillsOn(w) : 0; }

bool Desktop::WaitTicks(int n) {
  if (!WatchTicks()) return false;
  // With 4 ticks counted and n = 3 this waits for the seventh, allowing a second per tick on top
  // of patience. WaitExit gets 1ms because 0 would mean the full patience; ended_ catches a death
  // by signal, for which it returns -1.
  const long until = ticks_->Count() + n;
  // A program that has ended ticks no more: no use waiting for it.
  WaitFor([&] { return ticks_->Count() >= until || WaitExit(1ms) != -1 || ended_; },
          patience + std::chrono::seconds(n));
  XSync(dpy, False);
  if (ended_) ADD_FAILURE() << "the program ended while the test waited for its ticks";
  return !ended_ && ticks_->Count() >= until;
}

long Desktop::TicksOf(Window w) {
  // One watch per window, kept until TearDown. The count begins with the first call, so compare
  // two calls; a failed start leaves the entry null and is tried again next time.
  std::unique_ptr<TickWatch>& watch = othersTicks_[w];
  if (!watch) watch = TickWatch::Start(server->display(), w);
  if (!watch) {
    ADD_FAILURE() << "cannot watch the ticks of window " << w << "'s client";
    return 0;
  }
  return watch->Count();
}

Window Desktop::Focused() {
  Window f = 0;
  int revert = 0;
  XGetInputFocus(dpy, &f, &revert);
  return f;
}

bool Desktop::WaitFocus(Window w) {
  return WaitFor([&] {
    // Focus may sit on a child of w, hence the climb. None and PointerRoot are not windows and end
    // it, so asking for window 0 waits in vain and returns false.
    Window focus = Focused();
    // The focus window, or a window above it up to the root.
    while (focus != 0 && focus != PointerRoot && focus != DefaultRootWindow(dpy)) {
      if (focus == w) return true;
      Window root = 0, parent = 0, *kids = nullptr;
      unsigned n = 0;
      if (!XQueryTree(dpy, focus, &root, &parent, &kids, &n)) return false;
      if (kids) XFree(kids);
      focus = parent;
    }
    return false;
  });
}

xenv::Screenshot Desktop::StillScreen() {
  xenv::Screenshot shot = server->RootScreenshot();
  WaitFor([&] {
    std::this_thread::sleep_for(100ms);
    xenv::Screenshot next = server->RootScreenshot();
    // A failed screenshot has width 0, and two of them in a row must not pass for a still screen.
    // When time runs out the caller gets the latest shot anyway.
    const bool still = next.width > 0 && next.pixels == shot.pixels;
    shot = std::move(next);
    return still;
  });
  return shot;
}

namespace {

// Searches w and then its children, depth first, since a window manager puts windows inside its
// frames. The whole title must match: "About Tarvo's Noctra!" is not taken for the main window.
// Unmapped windows are found too; 0 means none.
Window FindNamed(Display* dpy, Window w, const char* name) {
  char* got = nullptr;
  if (XFetchName(dpy, w, &got) && got) {
    const bool match = std::string(got) == name;
    XFree(got);
    if (match) return w;
  }
  Window root, parent, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(dpy, w, &root, &parent, &kids, &n)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < n && !found; ++i) found = FindNamed(dpy, kids[i], name);
  if (kids) XFree(kids);
  return found;
}

}  // namespace

Window Desktop::MainWindow() { return FindNamed(dpy, DefaultRootWindow(dpy), "Tarvo's Noctra!"); }

Window Desktop::Named(const char* title) { return FindNamed(dpy, DefaultRootWindow(dpy), title); }

void Desktop::RootSize(int& width, int& height) {
  Window root;
  int x, y;
  unsigned w = 0, h = 0, border, depth;
  // Asked of the server each time: DisplayWidth keeps the size known at connection and would miss
  // a RandR change.
  XGetGeometry(dpy, DefaultRootWindow(dpy), &root, &x, &y, &w, &h, &border, &depth);
  width = static_cast<int>(w);
  height = static_cast<int>(h);
}

bool HoldsOtherWindows(Display* dpy, Window w) {
  Window root = 0, parent = 0, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(dpy, w, &root, &parent, &kids, &n)) return false;
  if (kids) XFree(kids);
  return n > 0;
}

Window Desktop::TopOverrideRedirect(const std::function<bool(const XWindowAttributes&)>& is,
                                    XWindowAttributes* out) {
  Window root, parent, *kids = nullptr;
  unsigned n = 0;
  XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &kids, &n);
  Window found = 0;
  // XQueryTree lists children from bottom to top, so the last match is the topmost. Without a
  // match, out stays untouched.
  for (unsigned i = 0; i < n; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, kids[i], &a)) continue;
    if (a.override_redirect && a.map_state == IsViewable && is(a) &&
        !HoldsOtherWindows(dpy, kids[i])) {
      found = kids[i];
      if (out) *out = a;
    }
  }
  if (kids) XFree(kids);
  return found;
}

Window Desktop::ActiveWindow() {
  Atom type;
  int format;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  Window w = 0;
  // Xlib hands over 32-bit properties as an array of long, whatever the size of long, hence the
  // cast below. A missing property leaves 0.
  if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False),
                         0, 1, False, XA_WINDOW, &type, &format, &n, &after, &data) == Success &&
      data && n == 1)
    w = static_cast<Window>(reinterpret_cast<unsigned long*>(data)[0]);
  if (data) XFree(data);
  return w;
}

Window Desktop::Cover() {
  int width = 0, height = 0;
  RootSize(width, height);
  // On a 1280 x 800 root a window of 1280 x 800 at (0, 0) qualifies, one of 1279 x 800 does not.
  return TopOverrideRedirect([&](const XWindowAttributes& a) {
    return a.x <= 0 && a.y <= 0 && a.width >= width && a.height >= height;
  });
}

Window Desktop::PullDown(XWindowAttributes* out) {
  // (The window manager keeps a tiny one of its own off the screen.)
  return TopOverrideRedirect(
      [&](const XWindowAttributes& a) {
        // Being narrower than the screen keeps the blank window from being taken for a menu.
        return a.width < DisplayWidth(dpy, 0) && a.x >= 0 && a.y >= 0 && a.width > 1 &&
               a.height > 1;
      },
      out);
}

void Desktop::Move(int x, int y) {
  server->Xdotool({"mousemove", std::to_string(x), std::to_string(y)});
}

// The key goes to whichever window has the focus, so wait with WaitFocus first.
void Desktop::Key(const char* name) { server->Xdotool({"key", name}); }

void Desktop::CloseThroughWindowManager() {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = MainWindow();
  e.xclient.message_type = XInternAtom(dpy, "_NET_CLOSE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = CurrentTime;
  e.xclient.data.l[1] = 2;  // a pager or taskbar asks
  // Sent to the root with these masks, the request reaches the window manager, which then closes
  // the window named in the event.
  XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &e);
  // XSendEvent only queues the event, and a following WaitExit makes no X calls that would push it
  // out.
  XFlush(dpy);
}

uint32_t Desktop::Pixel(int x, int y) {
  XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), x, y, 1, 1, AllPlanes, ZPixmap);
  // No real pixel can equal this value, as those are masked to 24 bits.
  if (!img) return 0xDEADBEEF;
  const uint32_t p = XGetPixel(img, 0, 0) & 0xFFFFFF;
  XDestroyImage(img);
  return p;
}

// Returns "" as long as there is no such file in the test's directory.
std::string Desktop::Profile() const { return ReadFile(dir + "/Noctra.INI"); }

}  // namespace e2e
