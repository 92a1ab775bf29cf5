// SPDX-License-Identifier: MIT
// Starting, probing and stopping a private Xvfb (and openbox) for tests; running X tools
// against it; decoding xwd screenshots.
#include "xenv/xenv.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>

#include "xenv/end_child.h"

namespace xenv {
namespace {

namespace fs = std::filesystem;

int64_t NowMs() {
  timespec ts = {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
}

struct Spawned {
  pid_t pid = -1;
  int outFd = -1;  // read end of the child's standard output, when captured
};

// fork + exec with DISPLAY and extra environment; the child dies with the test process.
// `keepFd` stays open in the child (for -displayfd).
Spawned Spawn(const std::vector<std::string>& argv, const std::string& display,
              const std::vector<std::pair<std::string, std::string>>& env, bool captureOut,
              bool quiet, int keepFd = -1) {
  int out[2] = {-1, -1};
  if (captureOut && pipe2(out, O_CLOEXEC) != 0) return {};
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    if (captureOut) dup2(out[1], 1);
    if (quiet) {
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      if (!captureOut) dup2(null, 1);
    }
    if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  if (captureOut) close(out[1]);
  if (pid < 0) {
    if (captureOut) close(out[0]);
    return {};
  }
  return {pid, captureOut ? out[0] : -1};
}

int Reap(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool OnPath(const char* tool) {
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    fs::path candidate = fs::path(p.substr(start, end - start)) / tool;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

uint32_t Be32(std::span<const uint8_t> d, size_t at) {
  return uint32_t{d[at]} << 24 | uint32_t{d[at + 1]} << 16 | uint32_t{d[at + 2]} << 8 | d[at + 3];
}

uint32_t Channel(uint32_t pixel, uint32_t mask) {
  if (mask == 0) return 0;
  int shift = __builtin_ctz(mask);
  int bits = __builtin_popcount(mask);
  uint32_t v = (pixel & mask) >> shift;
  return bits >= 8 ? v >> (bits - 8) : v << (8 - bits);
}

}  // namespace

std::unique_ptr<Server> Server::Start(const Options& options, std::string& error) {
  std::unique_ptr<Server> s(new Server());
  if (!s->StartXvfb(options, error)) return nullptr;
  s->tiling_ = options.tiling;
  s->i3Config_ = options.i3Config;
  if (options.windowManager && !s->StartWindowManager(error)) return nullptr;
  return s;
}

bool Server::StartXvfb(const Options& options, std::string& error) {
  if (!OnPath("Xvfb")) {
    error = "Xvfb is not installed (apt-get install xvfb); the X11 tests need it";
    return false;
  }
  std::string screen = std::to_string(options.width) + "x" + std::to_string(options.height) + "x24";
  // Spread parallel tests over the numbers; a collision only costs a retry.
  int base = 200 + static_cast<int>(getpid() % 500);
  for (int attempt = 0; attempt < 40; ++attempt) {
    int n = base + attempt * 7;
    std::string sn = std::to_string(n);
    if (fs::exists("/tmp/.X11-unix/X" + sn) || fs::exists("/tmp/.X" + sn + "-lock")) continue;
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) break;
    std::vector<std::string> argv = {"Xvfb", ":" + sn};
    for (int i = 0; i < std::max(1, options.screens); ++i)
      argv.insert(argv.end(), {"-screen", std::to_string(i), screen});
    argv.insert(argv.end(),
                {"-noreset", "-nolisten", "tcp", "-displayfd", std::to_string(ready[1])});
    Spawned x = Spawn(argv, "", {}, false, true, ready[1]);
    close(ready[1]);
    if (x.pid < 0) {
      close(ready[0]);
      break;
    }
    // Xvfb writes its display number once it accepts connections, and exits when the number
    // is taken after all.
    std::string got;
    int64_t until = NowMs() + 10000;
    while (NowMs() < until) {
      pollfd p = {ready[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[32];
      ssize_t r = read(ready[0], buf, sizeof buf);
      if (r <= 0) break;
      got.append(buf, static_cast<size_t>(r));
      if (got.find('\n') != std::string::npos) break;
    }
    close(ready[0]);
    if (got.find('\n') != std::string::npos) {
      xvfb_ = x.pid;
      number_ = n;
      display_ = ":" + sn;
      return true;
    }
    Stop(x.pid);
  }
  error = "could not start Xvfb on a free display";
  return false;
}

bool Server::StartOpenbox(std::string& error) {
  if (!OnPath("openbox")) {
    error = "openbox is not installed (apt-get install openbox)";
    return false;
  }
  std::string rc = tempDir_ + "/rc.xml";
  std::ofstream(rc) << "<?xml version=\"1.0\"?>\n"
                       "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                       "  <focus><focusNew>yes</focusNew></focus>\n"
                       "  <placement><policy>Smart</policy></placement>\n"
                       "  <desktops><number>1</number></desktops>\n"
                       "  <theme><animateIconify>no</animateIconify></theme>\n"
                       "</openbox_config>\n";
  return StartManager({"openbox", "--config-file", rc}, "openbox", error);
}

// No bar, no status, nothing started: the windows alone, each workspace on the screen.
bool Server::StartI3(std::string& error) {
  if (!OnPath("i3")) {
    error = "i3 is not installed (apt-get install i3-wm)";
    return false;
  }
  std::string config = tempDir_ + "/i3.config";
  std::ofstream(config) << "# i3 config file (v4)\n"
                           "font pango:monospace 8\n"
                           "focus_follows_mouse no\n"
                        << i3Config_ << "\n";
  return StartManager({"i3", "-c", config}, "i3", error);
}

bool Server::StartManager(const std::vector<std::string>& argv, const char* name,
                          std::string& error) {
  for (const char* d : {"config", "data", "cache", "run"})
    fs::create_directories(tempDir_ + "/" + d);
  fs::permissions(tempDir_ + "/run", fs::perms::owner_all, fs::perm_options::replace);
  Spawned wm = Spawn(argv, display_,
                     {{"HOME", tempDir_},
                      {"XDG_CONFIG_HOME", tempDir_ + "/config"},
                      {"XDG_DATA_HOME", tempDir_ + "/data"},
                      {"XDG_CACHE_HOME", tempDir_ + "/cache"},
                      {"XDG_RUNTIME_DIR", tempDir_ + "/run"}},
                     false, true);
  if (wm.pid < 0) {
    error = std::string("cannot start ") + name;
    return false;
  }
  wm_ = wm.pid;
  Display* dpy = XOpenDisplay(display_.c_str());
  if (dpy == nullptr) {
    error = "cannot connect to " + display_;
    return false;
  }
  Atom wmS0 = XInternAtom(dpy, "WM_S0", False);
  bool owned = false;
  for (int64_t until = NowMs() + 10000; NowMs() < until && !owned;) {
    owned = XGetSelectionOwner(dpy, wmS0) != None;
    if (!owned) usleep(10000);
  }
  // Owning WM_S0 comes early in openbox's start, and a window mapped before it selects
  // SubstructureRedirect stays unmanaged. A fresh throw-away window every 50 ms until one gets
  // reparented proves that it manages new windows.
  auto rootChildren = [&] {
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned n = 0;
    XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &kids, &n);
    if (kids) XFree(kids);
    return n;
  };
  const unsigned before = owned ? rootChildren() : 0;
  bool managing = false;
  for (int64_t until = NowMs() + 10000; owned && !managing && NowMs() < until;) {
    XSetWindowAttributes a = {};
    a.event_mask = StructureNotifyMask;
    Window w = XCreateWindow(dpy, DefaultRootWindow(dpy), 0, 0, 10, 10, 0, CopyFromParent,
                             InputOutput, CopyFromParent, CWEventMask, &a);
    XMapWindow(dpy, w);
    XFlush(dpy);
    for (int64_t step = NowMs() + 50; NowMs() < step && !managing;) {
      XEvent ev;
      managing = XCheckTypedWindowEvent(dpy, w, ReparentNotify, &ev);
      if (!managing) usleep(2000);
    }
    XDestroyWindow(dpy, w);
    XSync(dpy, False);
  }
  // The throw-away windows' ids come back as the next client's: wait until openbox has let go
  // of them (its frames around them gone), or it may still act on a window of that id.
  for (int64_t until = NowMs() + 2000; managing && rootChildren() > before && NowMs() < until;)
    usleep(5000);
  XCloseDisplay(dpy);
  if (!owned) error = std::string(name) + " did not take WM_S0";
  if (owned && !managing) error = std::string(name) + " does not manage windows";
  return owned && managing;
}

void Server::Stop(pid_t& pid) {
  if (pid <= 0) return;
  EndChild(pid, std::chrono::milliseconds(2000));
  pid = -1;
}

void Server::StopWindowManager(int signal) {
  if (wm_ <= 0) return;
  kill(wm_, signal);
  Reap(wm_);
  wm_ = -1;
  // The server lets go of its selection once it has closed the connection, a little after the
  // process is gone; a new window manager started before that would find it still owned.
  if (Display* dpy = XOpenDisplay(display_.c_str())) {
    const Atom wmS0 = XInternAtom(dpy, "WM_S0", False);
    for (int64_t until = NowMs() + 10000; NowMs() < until && XGetSelectionOwner(dpy, wmS0) != None;)
      usleep(5000);
    XCloseDisplay(dpy);
  }
}

bool Server::StartWindowManager(std::string& error) {
  if (wm_ > 0) {
    error = "a window manager runs already";
    return false;
  }
  if (tempDir_.empty()) {
    char tmpl[] = "/tmp/xenv-wm-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) {
      error = "cannot make a temporary directory";
      return false;
    }
    tempDir_ = tmpl;
  }
  return tiling_ ? StartI3(error) : StartOpenbox(error);
}

void Server::KillServer() {
  if (xvfb_ <= 0) return;
  kill(xvfb_, SIGKILL);
  Reap(xvfb_);
  xvfb_ = -1;
  std::error_code ec;
  fs::remove("/tmp/.X" + std::to_string(number_) + "-lock", ec);
  fs::remove("/tmp/.X11-unix/X" + std::to_string(number_), ec);
}

Server::~Server() {
  Stop(wm_);
  Stop(xvfb_);
  if (!tempDir_.empty()) {
    std::error_code ec;
    fs::remove_all(tempDir_, ec);
  }
}

RunResult Server::Run(const std::vector<std::string>& argv) const {
  RunResult result;
  Spawned p = Spawn(argv, display_, {}, true, false);
  if (p.pid < 0) return result;
  int64_t until = NowMs() + 10000;
  for (;;) {
    pollfd pf = {p.outFd, POLLIN, 0};
    int left = static_cast<int>(until - NowMs());
    if (left <= 0) {
      kill(p.pid, SIGKILL);
      break;
    }
    if (poll(&pf, 1, left) <= 0) continue;
    char buf[65536];
    ssize_t r = read(p.outFd, buf, sizeof buf);
    if (r <= 0) break;
    result.out.append(buf, static_cast<size_t>(r));
  }
  close(p.outFd);
  result.status = Reap(p.pid);
  return result;
}

RunResult Server::Xdotool(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(argv);
}

RunResult Server::Xprop(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {"xprop"};
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(argv);
}

RunResult Server::Xwininfo(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {"xwininfo"};
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(argv);
}

RunResult Server::Xwd(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {"xwd"};
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(argv);
}

Screenshot Server::RootScreenshot(std::string* error) const {
  Screenshot shot;
  std::string why;
  RunResult r = Xwd({"-root", "-silent"});
  if (r.status != 0) {
    why = "xwd failed";
  } else if (!ParseXwd(r.out, shot, why)) {
    shot = {};
  }
  if (error != nullptr) *error = why;
  return shot;
}

bool ParseXwd(const std::string& data, Screenshot& out, std::string& error) {
  std::span<const uint8_t> d(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  if (d.size() < 100) {
    error = "xwd: short header";
    return false;
  }
  auto field = [&](int i) { return Be32(d, static_cast<size_t>(i) * 4); };
  uint32_t headerSize = field(0);
  uint32_t format = field(2);
  uint32_t width = field(4);
  uint32_t height = field(5);
  uint32_t byteOrder = field(7);
  uint32_t bpp = field(11);
  uint32_t stride = field(12);
  uint32_t masks[3] = {field(14), field(15), field(16)};
  uint32_t ncolors = field(19);
  if (field(1) != 7 || format != 2 || (bpp != 32 && bpp != 24) || width == 0 || height == 0 ||
      width > 16384 || height > 16384) {
    error = "xwd: not a 24/32-bit ZPixmap image";
    return false;
  }
  uint64_t start = uint64_t{headerSize} + uint64_t{ncolors} * 12;
  uint64_t need = start + uint64_t{stride} * height;
  if (headerSize < 100 || need > d.size() || stride < width * (bpp / 8)) {
    error = "xwd: truncated image";
    return false;
  }
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.pixels.assign(static_cast<size_t>(width) * height, 0);
  size_t bytes = bpp / 8;
  for (uint32_t y = 0; y < height; ++y) {
    auto row = d.subspan(start + uint64_t{y} * stride, stride);
    for (uint32_t x = 0; x < width; ++x) {
      auto px = row.subspan(x * bytes, bytes);
      uint32_t v = 0;
      for (size_t i = 0; i < bytes; ++i) {
        size_t idx = byteOrder == 0 ? bytes - 1 - i : i;  // 0: least significant byte first
        v = (v << 8) | px[idx];
      }
      out.pixels[static_cast<size_t>(y) * width + x] =
          Channel(v, masks[0]) << 16 | Channel(v, masks[1]) << 8 | Channel(v, masks[2]);
    }
  }
  return true;
}

}  // namespace xenv
