// SPDX-License-Identifier: MIT
#include "wayland/session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace wltest {
namespace {

// Runs the program under a compositor started for each test, and gives the test ways to drive and
// observe it. SetUp brings up the optional bus, the compositor and a pointer; StartApp forks the
// program into a temporary directory that collects its log and profile; TearDown ends the program
// before what it depends on. Queries go to KWin's scripts when `kwin` is set and otherwise to
// sway's JSON tree, and keys likewise go through fake input or wtype. Waiting is done by polling
// in WaitFor.
bool OnPath(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null").c_str()) == 0;
}

}  // namespace

std::string KindName(Kind k) {
  switch (k) {
    case Kind::Sway:
      return "Sway";
    case Kind::Weston:
      return "Weston";
    case Kind::KWin:
      return "KWin";
  }
  return "";
}

void PrintTo(Kind k, std::ostream* os) { *os << KindName(k); }

// Adds the widths, as for outputs side by side in one row: 1280 and 1024 give 2304. layoutHeight
// accordingly takes the tallest.
int Session::layoutWidth() const {
  int cx = 0;
  for (const auto& o : options.outputs) cx += o.cx;
  return cx;
}

int Session::layoutHeight() const {
  int cy = 0;
  for (const auto& o : options.outputs) cy = std::max(cy, o.cy);
  return cy;
}

// `args` reaches the shell as it stands, so the caller does any quoting. Errors are discarded, so
// a failed call reads as empty text.
std::string Session::CallService(const std::string& method, const std::string& args) const {
  if (!bus) return "";
  return Capture("gdbus call --address '" + bus->address() +
                 "' --dest org.freedesktop.ScreenSaver --object-path /org/freedesktop/ScreenSaver"
                 " --method org.freedesktop.ScreenSaver." +
                 method + " " + args + " 2>/dev/null");
}

// Returns standard output only; the exit status pclose collects is dropped, so callers judge by
// the text.
std::string Session::Capture(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(command.c_str(), "r"), pclose);
  if (!p) return "";
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p.get())) > 0) out.append(buf, n);
  return out;
}

void Session::SetUp() {
  if (options.kind == Kind::KWin) {
    if (!OnPath("kwin_wayland")) GTEST_SKIP() << "kwin_wayland is not installed";
  } else {
    const char* tool = options.kind == Kind::Sway ? "sway" : "weston";
    if (!OnPath(tool) || !OnPath("grim")) GTEST_SKIP() << tool << " or grim is not installed";
  }
  // The bus before the compositor's environment, which it does not need.
  if (sessionBus) {
    bus = std::make_unique<xenv::BusDaemon>();
    ASSERT_FALSE(bus->address().empty()) << "dbus-daemon did not start";
  }
  std::string error;
  // Tells a system that cannot run the compositor, which skips the test, from a start that failed,
  // which fails it.
  bool cannotRun = false;
  compositor = Compositor::Start(options, error, &cannotRun);
  if (cannotRun) GTEST_SKIP() << "the system will not run the compositor here: " << error;
  ASSERT_TRUE(compositor) << error;
  // Must come before the pointers open, as they connect to the display the environment names.
  compositor->Export();
  if (options.kind == Kind::Sway) {
    pointer = VirtualPointer::Open(layoutWidth(), layoutHeight(), error);
  } else if (options.kind == Kind::KWin) {
    const Compositor* c = compositor.get();
    // The log callback holds a plain pointer to the compositor, so kwin must not outlive it.
    kwin = std::make_unique<KWinBus>(c->BusAddress(), c->runtimeDir(), [c] { return c->Log(); });
    ASSERT_TRUE(WaitFor([&] { return kwin->Ready(); })) << "KWin never came on its bus\n"
                                                        << compositor->Log();
    auto fake = FakeInput::Open(error);
    // A borrowed view of the object `pointer` owns from the next line on; TearDown clears it along
    // with the owner.
    fakeKeys = fake.get();
    pointer = std::move(fake);
  }
  if (options.kind != Kind::Weston) {
    ASSERT_TRUE(pointer) << error;
    pointer->Move(layoutWidth() / 2, 300);  // away from every corner
  }
  // mkdtemp fills in the X's in place. The directory becomes the program's working directory.
  char tmpl[] = "/tmp/noctra-wle2e-XXXXXX";
  dir = mkdtemp(tmpl);
}

void Session::TearDown() {
  // The program ends first, while its compositor and bus are still there; the clients of the
  // compositor go before the compositor itself.
  const std::string failure = EndApp();
  if (!failure.empty()) ADD_FAILURE() << failure;
  if (HasFailure() && compositor) std::cerr << "The compositor's output:\n" << compositor->Log();
  pointer.reset();
  fakeKeys = nullptr;
  kwin.reset();
  compositor.reset();
  bus.reset();
  if (!dir.empty()) std::filesystem::remove_all(dir);
}

void Session::StartApp(bool window) {
  started_ = true;
  // As a wait status, -1 does not count as a normal exit, so WaitExit and EndApp do not mistake it
  // for an exit code.
  status_ = -1;
  const pid_t parent = getpid();
  app = fork();
  if (app == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the test process died before the prctl took effect, no signal would ever come; a changed
    // parent reveals that.
    if (getppid() != parent) _exit(127);
    // The test's compositor and bus or nothing: never an X display or a session bus of the
    // caller's.
    unsetenv("DISPLAY");
    setenv("DBUS_SESSION_BUS_ADDRESS",
           bus ? bus->address().c_str() : "unix:path=/nonexistent/noctra-test-bus", 1);
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int log = open("noctra.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) dup2(log, 1), dup2(log, 2);
    execl(NOCTRA_BIN, NOCTRA_BIN, nullptr);
    // Reached only when exec fails. _exit leaves out the exit handlers and buffered output
    // inherited from the test process.
    _exit(127);
  }
  ASSERT_GT(app, 0);
  if (!window) return;
  ASSERT_TRUE(WaitFor([&] { return AppId("Tarvo's Noctra!") == "noctra"; }))
      << "the main window did not appear\n"
      << Output();
}

// Gives the exit code, or -1 both when time runs out and when a signal ended the program. `app`
// tells these apart: it stays positive only while the child has not been reaped.
int Session::WaitExit(std::chrono::milliseconds limit) {
  // Already reaped: answers again from the kept status.
  if (app <= 0) return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  int status = 0;
  if (!WaitFor([&] { return waitpid(app, &status, WNOHANG) == app; }, limit)) return -1;
  // The process id may be reused once reaped, so it must not be signalled or waited for again.
  app = -1;
  status_ = status;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Returns an empty string when all went well, else the reason and the program's output. started_
// makes a second call do nothing, so a test may call it before TearDown does.
std::string Session::EndApp() {
  if (!started_) return "";
  started_ = false;
  std::string failure;
  if (app > 0) {
    kill(app, SIGTERM);
    // -1 alone could mean death by a signal; only a child still unreaped is killed.
    if (WaitExit(patience) == -1 && app > 0) {
      kill(app, SIGKILL);
      waitpid(app, &status_, 0);
      app = -1;
      failure = "the program did not end after SIGTERM; killed\n";
    }
  }
  // A program that SIGTERM kills outright fails here too, since it has not exited normally.
  if (failure.empty() && !(WIFEXITED(status_) && WEXITSTATUS(status_) == expectedStatus))
    failure = "the program ended with status " + std::to_string(status_) + "\n";
  const std::string out = Output();
  // A sanitizer's report fails the test even when the exit status is the expected one.
  if (out.find("Sanitizer") != std::string::npos || out.find("runtime error:") != std::string::npos)
    failure += "the program reported a fault\n";
  if (failure.empty()) return "";
  return failure + "The program's output:\n" + out;
}

std::string Session::Output() const {
  std::ifstream f(dir + "/noctra.log");
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

bool Session::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit,
                      std::chrono::milliseconds every) {
  // A limit of zero stands for the default, `patience`.
  const auto until = std::chrono::steady_clock::now() + (limit.count() ? limit : patience);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(every);
  }
  // One last look, as the condition may have come true during the final sleep.
  return done();
}

std::string Session::Tree() const {
  const std::string sock = compositor->SwaySocket();
  if (sock.empty()) return "";
  return Capture("swaymsg -s '" + sock + "' -t get_tree 2>/dev/null");
}

namespace {

// The number after `"key": ` at or past `from` in sway's JSON, -1 when none.
int Field(const std::string& json, size_t from, const char* key) {
  const size_t at = json.find("\"" + std::string(key) + "\": ", from);
  // The 4 covers the two quotes, the colon and the space: in "x": 12 the number starts 1 + 4 = 5
  // characters after the opening quote.
  return at == std::string::npos ? -1 : std::atoi(json.c_str() + at + std::strlen(key) + 4);
}

}  // namespace

std::string Session::AppId(const std::string& title) const {
  if (kwin) {
    for (const auto& w : kwin->Windows())
      if (w.caption == title) return w.appId;
    return "";
  }
  const std::string tree = Tree();
  const size_t name = tree.find("\"name\": \"" + title + "\"");
  if (name == std::string::npos) return "";
  // A window's node names its app id after its name.
  const std::string key = "\"app_id\": \"";
  const size_t at = tree.find(key, name);
  if (at == std::string::npos) return "";
  const size_t end = tree.find('"', at + key.size());
  return tree.substr(at + key.size(), end - at - key.size());
}

Session::Box Session::Content(const std::string& title) const {
  if (kwin) {
    for (const auto& w : kwin->Windows())
      if (w.caption == title) return {w.x, w.y, w.cx, w.cy};
    return {};
  }
  const std::string tree = Tree();
  const size_t name = tree.find("\"name\": \"" + title + "\"");
  if (name == std::string::npos) return {};
  // A window's node gives its rectangle first, then the content's place within it.
  const size_t rect = tree.rfind("\"rect\": {", name);
  const size_t inner = tree.rfind("\"window_rect\": {", name);
  if (rect == std::string::npos || inner == std::string::npos || inner < rect) return {};
  // window_rect is relative to rect: with rect x 100 and window_rect x 2 the content starts at
  // 102. The size is the inner one.
  return {Field(tree, rect, "x") + Field(tree, inner, "x"),
          Field(tree, rect, "y") + Field(tree, inner, "y"), Field(tree, inner, "width"),
          Field(tree, inner, "height")};
}

namespace {

// Compares only the part of the box on the screen. An empty screenshot, or two of different sizes,
// count as unlike, so the first comparison in Shown always fails and sets its reference.
bool Same(const Shot& a, const Shot& b, const Session::Box& r) {
  if (a.Empty() || b.Empty() || a.cx != b.cx || a.cy != b.cy) return false;
  for (int y = std::max(r.y, 0); y < std::min(r.y + r.cy, a.cy); ++y)
    for (int x = std::max(r.x, 0); x < std::min(r.x + r.cx, a.cx); ++x)
      if (a.At(x, y) != b.At(x, y)) return false;
  return true;
}

}  // namespace

// Waits until the window has a steady place and has been drawn, and returns its content box, or an
// empty one when time runs out.
Session::Box Session::Shown(const std::string& title, uint32_t corner) {
  Shot shot;
  Box last;
  Box box;
  auto since = std::chrono::steady_clock::now();
  const bool shown = WaitFor([&] {
    box = Content(title);
    // The box must equal that of the previous poll; a missing window has no width and never
    // passes.
    const bool same =
        box.cx > 0 && box.x == last.x && box.y == last.y && box.cx == last.cx && box.cy == last.cy;
    last = box;
    if (!same) return false;
    // Drawn: the corner's colour, and the content as it was for a while (sway shows what a
    // window commits at its next frame: until then the screen shows what lay there before).
    const Shot s = Shoot();
    // Samples a point 3 pixels in from the content's bottom right edges.
    const int x = box.x + box.cx - 3, y = box.y + box.cy - 3;
    const bool drawn = !s.Empty() && x < s.cx && y < s.cy && s.At(x, y) == corner;
    if (!drawn || !Same(s, shot, box)) {
      // Any change restarts the clock and makes this screenshot the new reference, so the 150 ms
      // below count from the last change seen.
      since = std::chrono::steady_clock::now();
      shot = s;
      return false;
    }
    return std::chrono::steady_clock::now() - since >= 150ms;
  });
  return shown ? box : Box{};
}

void Session::Key(const char* name) {
  if (fakeKeys) return Keys(name);
  // -s: a pause first, or the compositor may take the new keyboard's first key as lost.
  Capture(std::string("wtype -s 100 -k ") + name + " 2>&1");
}

void Session::Keys(const std::string& names) {
  if (fakeKeys) {
    std::istringstream in(names);
    // Names are separated by white space; each key is released before the next is pressed, so no
    // chords come of it.
    for (std::string k; in >> k;) {
      const unsigned code = EvdevKey(k);
      EXPECT_NE(code, 0u) << "no evdev code for " << k;
      fakeKeys->Key(code, true);
      fakeKeys->Key(code, false);
    }
    return;
  }
  std::string command = "wtype -s 100";
  std::istringstream in(names);
  // "a b" becomes wtype -s 100 -k a -s 50 -k b -s 50, a pause of 50 ms after each key.
  for (std::string k; in >> k;) command += " -k " + k + " -s 50";
  Capture(command + " 2>&1");
}

void Session::CloseMainWindow() {
  if (kwin) return kwin->Close("Tarvo's Noctra!");
  Capture("swaymsg -s '" + compositor->SwaySocket() + "' '[app_id=noctra] kill' 2>&1");
}

std::string Session::Profile() const {
  std::ifstream f(dir + "/Noctra.INI");
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void Session::Keep(const std::string& name) {
  const char* folder = std::getenv("NOCTRA_SHOTS");
  // Screenshots are kept only when NOCTRA_SHOTS names a folder; unset and empty both mean none.
  if (!folder || !*folder) return;
  const std::string png =
      std::string(folder) + (kwin ? "/wayland-kwin-" : "/wayland-") + name + ".png";
  if (!kwin) {
    Grim(png);
    return;
  }
  // KWin's screenshot as a PPM, made a PNG by ImageMagick where it is there.
  const Shot s = Shoot();
  if (s.Empty()) return;
  const std::string ppm = png.substr(0, png.size() - 4) + ".ppm";
  {
    std::ofstream f(ppm, std::ios::binary);
    f << "P6\n" << s.cx << " " << s.cy << "\n255\n";
    // Binary PPM takes three bytes a pixel, red first: 0x102030 is written as 10 20 30. The cast
    // keeps just the low byte of each shift.
    for (uint32_t p : s.rgb) f.put(char(p >> 16)).put(char(p >> 8)).put(char(p));
  }
  // The PPM is removed only once the PNG has been made; where the conversion fails it stays as the
  // result.
  if (std::system(("convert '" + ppm + "' '" + png + "' 2>/dev/null").c_str()) == 0)
    std::filesystem::remove(ppm);
}

Shot Session::Shoot() const { return kwin ? kwin->Capture() : Grim(); }

bool Session::Black() {
  const Shot s = Shoot();
  return s.All(0, 0, s.cx, s.cy, 0x000000);
}

}  // namespace wltest
