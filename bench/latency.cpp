// SPDX-License-Identifier: MIT
// Blank and unblank latency of the real program on a private Xvfb, as distributions, each
// measured to what the screen shows (a pixel of the desktop read back from the server):
//   blank, corner:  pointer moved into the activation corner  -> the blank window is mapped
//   blank, asked:   the desktop's command (ForceScreenSaver)  -> the blank window is mapped
//   unblank, move:  the pointer moved out of the corner        -> the desktop's pixels back
//   unblank, key:   a key pressed                               -> the desktop's pixels back
//   key as black:   a key pressed as the screen turns black     -> the desktop's pixels back
//                   (0 to 19 ms after the blank window is mapped)
//   move, two copies: with a second copy beside it, both blanked by the corner, the pointer
//                   moved out of the corner                     -> the desktop's pixels back
// beside the server's floor, measured the same way with a black full-screen window of the
// benchmark's own that it takes away itself: once shown a while (the floor of a move or a key),
// and as soon as its black is on the screen (the floor of a key as the screen turns black).
// The first key is told apart: it is the first to reach the program, which builds its keymap
// then.
// Usage: latency_bench NOCTRA_BINARY [ROUNDS [WIDTHxHEIGHT]]   (defaults: 20, 1024x768)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr unsigned long kDesktop = 0x336699;  // the root's colour: not black

pid_t Spawn(const std::vector<std::string>& argv, const std::string& display,
            const char* dir = nullptr) {
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");  // the private X server, not the caller's compositor
    if (dir && chdir(dir) != 0) _exit(126);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (!freopen("/dev/null", "w", stdout)) _exit(126);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

// Waits for an event on the root's substructure that `match` accepts.
bool WaitEvent(Display* dpy, std::chrono::milliseconds limit,
               const std::function<bool(const XEvent&)>& match) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (match(e)) return true;
    }
    std::this_thread::sleep_for(100us);
  }
  return false;
}

bool IsCoverMap(const XEvent& e) { return e.type == MapNotify && e.xmap.override_redirect; }
bool IsGone(const XEvent& e) { return e.type == UnmapNotify || e.type == DestroyNotify; }
bool IsAnyMap(const XEvent& e) { return e.type == MapNotify || e.type == CreateNotify; }

void Drain(Display* dpy) {
  XSync(dpy, False);
  while (XPending(dpy)) {
    XEvent e;
    XNextEvent(dpy, &e);
  }
}

double Since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct Probe {
  Display* dpy;
  int width, height;
  int px, py;  // the pixel read back: on the desktop, away from the program's window
  unsigned long Pixel() const {
    XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), px, py, 1, 1, AllPlanes, ZPixmap);
    if (!img) return ~0ul;
    const unsigned long p = XGetPixel(img, 0, 0) & 0xFFFFFF;
    XDestroyImage(img);
    return p;
  }
  // Reads the pixel until it is `want`, as fast as the server answers.
  bool WaitPixel(unsigned long want, std::chrono::milliseconds limit = 3s) const {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      if (Pixel() == want) return true;
    }
    return false;
  }
  void Move(int x, int y) const {
    XTestFakeMotionEvent(dpy, -1, x, y, 0);
    XFlush(dpy);
  }
  // A black override-redirect window over the whole screen, mapped; its MapNotify is met.
  Window Cover() const {
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = BlackPixel(dpy, DefaultScreen(dpy));
    const Window w =
        XCreateWindow(dpy, DefaultRootWindow(dpy), 0, 0, width, height, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(dpy, w);
    XFlush(dpy);
    WaitEvent(dpy, 3s, [w](const XEvent& e) { return e.type == MapNotify && e.xmap.window == w; });
    return w;
  }
};

void Report(const char* name, std::vector<double> ms, const std::vector<double>* floor = nullptr) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  auto at = [](const std::vector<double>& v, double q) {
    return v[static_cast<size_t>(q * (v.size() - 1) + 0.5)];
  };
  std::printf("%-26s n=%-3zu min %7.2f  p50 %7.2f  p90 %7.2f  max %7.2f  (ms)", name, ms.size(),
              ms.front(), at(ms, 0.5), at(ms, 0.9), ms.back());
  if (floor && !floor->empty()) {
    std::vector<double> f = *floor;
    std::sort(f.begin(), f.end());
    std::printf("  p50 %.2fx the floor", at(ms, 0.5) / at(f, 0.5));
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s NOCTRA_BINARY [ROUNDS [WIDTHxHEIGHT]]\n", argv[0]);
    return 2;
  }
  const int rounds = std::max(argc > 2 ? std::atoi(argv[2]) : 20, 2);
  int width = 1024, height = 768;
  if (argc > 3 &&
      (std::sscanf(argv[3], "%dx%d", &width, &height) != 2 || width < 64 || height < 64)) {
    std::fprintf(stderr, "a screen size is WIDTHxHEIGHT, not %s\n", argv[3]);
    return 2;
  }
  char socket[64], name[16];
  int n = 90;
  for (;; ++n) {
    std::snprintf(socket, sizeof socket, "/tmp/.X11-unix/X%d", n);
    if (access(socket, F_OK) != 0) break;
  }
  std::snprintf(name, sizeof name, ":%d", n);
  const std::string display = name;
  const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const pid_t xvfb =
      Spawn({"Xvfb", display, "-screen", "0", size, "-noreset", "-nolisten", "tcp"}, display);
  Display* dpy = nullptr;
  for (int i = 0; i < 200 && !dpy; ++i) {
    std::this_thread::sleep_for(25ms);
    dpy = XOpenDisplay(display.c_str());
  }
  if (!dpy) {
    std::fprintf(stderr, "cannot start Xvfb\n");
    kill(xvfb, SIGTERM);
    return 1;
  }
  const Window root = DefaultRootWindow(dpy);
  XSelectInput(dpy, root, SubstructureNotifyMask);
  XSetWindowBackground(dpy, root, kDesktop);
  XClearWindow(dpy, root);
  // The server's own saver shows nothing when the desktop's command turns it on.
  XSetScreenSaver(dpy, 0, 0, DontPreferBlanking, DontAllowExposures);
  XSync(dpy, False);
  char tmpl[] = "/tmp/noctra-latency-XXXXXX";
  const char* dir = mkdtemp(tmpl);
  char binary[4096];
  if (!dir || !realpath(argv[1], binary)) {
    std::fprintf(stderr, "no program at %s, or no temporary folder\n", argv[1]);
    if (dir) rmdir(dir);
    XCloseDisplay(dpy);
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    return 2;
  }
  const pid_t app = Spawn({binary}, display, dir);
  WaitEvent(dpy, 10s, IsAnyMap);
  const Probe s{dpy, width, height, width - 20, height / 2};
  const int cx = width / 2, cy = height / 2;
  const int cornerX = 2, cornerY = height - 3;  // the default lower-left corner
  s.Move(cx, cy);
  std::this_thread::sleep_for(1500ms);
  Drain(dpy);

  const KeyCode space = XKeysymToKeycode(dpy, XK_space);
  auto key = [&] {
    XTestFakeKeyEvent(dpy, space, True, 0);
    XTestFakeKeyEvent(dpy, space, False, 0);
    XFlush(dpy);
  };
  // Blanked by the corner: the blank window mapped, its black on the screen.
  auto blankByCorner = [&](std::vector<double>* into) {
    s.Move(cornerX, cornerY);
    const auto t0 = Clock::now();
    if (!WaitEvent(dpy, 3s, IsCoverMap)) return false;
    if (into) into->push_back(Since(t0));
    return s.WaitPixel(0);
  };
  // Back to a desktop the next tick leaves alone: the pointer out of the corner, no cover.
  auto settle = [&](int r) {
    s.Move(cx + r % 7, cy);
    s.WaitPixel(kDesktop);
    std::this_thread::sleep_for(1100ms);
    Drain(dpy);
  };
  // A wait spread over the tick's phase.
  auto phase = [](int r) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100 + (r * 379) % 900));
  };

  std::vector<double> floorShown, floorAtOnce, blankCorner, blankAsked, move, keyed, firstKey,
      keyAsBlack;
  int failures = 0;
  auto fail = [&](int r, const char* what) {
    std::fprintf(stderr, "round %d: %s\n", r, what);
    ++failures;
  };
  for (int r = 0; r < rounds; ++r) {
    // The floors: the benchmark's own black window, taken away by the benchmark.
    Window own = s.Cover();
    s.WaitPixel(0);
    std::this_thread::sleep_for(50ms);
    auto t0 = Clock::now();
    s.Move(cx + 1 + r % 5, cy);
    XDestroyWindow(dpy, own);
    XFlush(dpy);
    if (s.WaitPixel(kDesktop)) floorShown.push_back(Since(t0));
    own = s.Cover();
    s.WaitPixel(0);
    t0 = Clock::now();
    XDestroyWindow(dpy, own);
    XFlush(dpy);
    if (s.WaitPixel(kDesktop)) floorAtOnce.push_back(Since(t0));
    settle(r);

    // A move out of the corner.
    phase(r);
    if (!blankByCorner(&blankCorner)) {
      fail(r, "no blank window for the corner");
      break;
    }
    phase(r + 1);
    t0 = Clock::now();
    s.Move(cx + r % 7, cy);
    if (s.WaitPixel(kDesktop)) {
      move.push_back(Since(t0));
    } else {
      fail(r, "the move left the screen black");
    }
    settle(r);

    // A key, a while after the screen turned black.
    if (!blankByCorner(nullptr)) {
      fail(r, "no blank window for the key");
      break;
    }
    phase(r + 2);
    t0 = Clock::now();
    key();
    if (s.WaitPixel(kDesktop)) {
      (r == 0 ? firstKey : keyed).push_back(Since(t0));
    } else {
      fail(r, "the key left the screen black");
    }
    settle(r);

    // A key as the screen turns black: from the blank window's map on, over the next 20 ms,
    // while whatever the program paints on it reaches the server.
    s.Move(cornerX, cornerY);
    if (!WaitEvent(dpy, 3s, IsCoverMap)) {
      fail(r, "no blank window for the key as it turns black");
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds((r * 7) % 20));
    t0 = Clock::now();
    key();
    // The black may not be on the screen yet: the desktop counts once the window has gone.
    if (WaitEvent(dpy, 3s, IsGone) && s.WaitPixel(kDesktop)) {
      keyAsBlack.push_back(Since(t0));
    } else {
      fail(r, "the key as the screen turned black left it black");
    }
    settle(r);

    // The desktop's command; a move ends that blanking.
    phase(r + 3);
    t0 = Clock::now();
    XForceScreenSaver(dpy, ScreenSaverActive);
    XFlush(dpy);
    if (WaitEvent(dpy, 3s, IsCoverMap)) {
      blankAsked.push_back(Since(t0));
      s.WaitPixel(0);
    } else {
      fail(r, "the desktop's command did not blank");
    }
    settle(r + 1);
  }

  // Two copies side by side, both blanked by the corner (a second one started from autostart):
  // the first to blank holds the pointer, and a move out of the corner counts once the desktop
  // shows through both.
  std::vector<double> moveTwo;
  char secondTmpl[] = "/tmp/noctra-latency-second-XXXXXX";
  const char* secondDir = mkdtemp(secondTmpl);
  const pid_t second = secondDir ? Spawn({binary}, display, secondDir) : -1;
  if (second > 0 && WaitEvent(dpy, 10s, IsAnyMap)) {
    settle(0);
    for (int r = 0; r < rounds && failures == 0; ++r) {
      phase(r);
      s.Move(cornerX, cornerY);
      int covers = 0;
      if (!WaitEvent(dpy, 3s, [&](const XEvent& e) { return IsCoverMap(e) && ++covers == 2; })) {
        fail(r, "not both copies blanked for the corner");
        break;
      }
      s.WaitPixel(0);
      phase(r + 1);
      const auto t0 = Clock::now();
      s.Move(cx + r % 7, cy);
      if (s.WaitPixel(kDesktop)) {
        moveTwo.push_back(Since(t0));
      } else {
        fail(r, "the move left the screen of two copies black");
      }
      settle(r);
    }
  } else {
    fail(0, "the second copy did not start");
  }
  std::printf("screen %dx%d, %d rounds\n", width, height, rounds);
  Report("floor, shown a while", floorShown);
  Report("floor, as soon as black", floorAtOnce);
  Report("blank, corner", blankCorner);
  Report("blank, asked", blankAsked);
  Report("unblank, move", move, &floorShown);
  Report("unblank, key", keyed, &floorShown);
  Report("unblank, the first key", firstKey, &floorShown);
  Report("unblank, key as black", keyAsBlack, &floorAtOnce);
  Report("unblank, move, two copies", moveTwo, &floorShown);
  for (const pid_t p : {app, second}) {
    if (p <= 0) continue;
    kill(p, SIGTERM);
    waitpid(p, nullptr, 0);
  }
  XCloseDisplay(dpy);
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
  std::filesystem::remove_all(dir);  // the programs' profiles: nothing stays behind
  if (secondDir) std::filesystem::remove_all(secondDir);
  return failures == 0 && move.size() == static_cast<size_t>(rounds) &&
                 moveTwo.size() == static_cast<size_t>(rounds)
             ? 0
             : 1;
}
