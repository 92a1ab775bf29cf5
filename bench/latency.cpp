// SPDX-License-Identifier: MIT
// Blank and unblank latency of the real program on a private Xvfb, as distributions:
//   blank:   pointer moved into the activation corner -> the blank window is mapped
//   unblank: a key pressed                            -> the blank window is gone
// The first unblank is told apart: its key is the first to reach the program, which builds its
// keymap then.
// Usage: latency_bench NOCTRA_BINARY [ROUNDS]
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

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
bool WaitEvent(Display* dpy, std::chrono::milliseconds limit, bool (*match)(const XEvent&)) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (match(e)) return true;
    }
    std::this_thread::sleep_for(200us);
  }
  return false;
}

bool IsCoverMap(const XEvent& e) { return e.type == MapNotify && e.xmap.override_redirect; }
bool IsGone(const XEvent& e) { return e.type == UnmapNotify || e.type == DestroyNotify; }
bool IsAnyMap(const XEvent& e) { return e.type == MapNotify || e.type == CreateNotify; }

void Report(const char* name, std::vector<double> ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[static_cast<size_t>(q * (ms.size() - 1) + 0.5)]; };
  std::printf("%-8s n=%zu  min %.1f  p50 %.1f  p90 %.1f  max %.1f  (ms)\n", name, ms.size(),
              ms.front(), at(0.5), at(0.9), ms.back());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s NOCTRA_BINARY [ROUNDS]\n", argv[0]);
    return 2;
  }
  const int rounds = std::max(argc > 2 ? std::atoi(argv[2]) : 20, 2);
  char socket[64], name[16];
  int n = 90;
  for (;; ++n) {
    std::snprintf(socket, sizeof socket, "/tmp/.X11-unix/X%d", n);
    if (access(socket, F_OK) != 0) break;
  }
  std::snprintf(name, sizeof name, ":%d", n);
  const std::string display = name;
  const pid_t xvfb = Spawn(
      {"Xvfb", display, "-screen", "0", "1024x768x24", "-noreset", "-nolisten", "tcp"}, display);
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
  XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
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
  XTestFakeMotionEvent(dpy, -1, 500, 400, 0);
  XFlush(dpy);
  std::this_thread::sleep_for(1500ms);

  const KeyCode space = XKeysymToKeycode(dpy, XK_space);
  std::vector<double> blank, unblank, firstUnblank;
  for (int r = 0; r < rounds; ++r) {
    // Spread the moves over the tick's phase: blanking waits for the next one-second tick.
    std::this_thread::sleep_for(std::chrono::milliseconds((r * 379) % 1000));
    XTestFakeMotionEvent(dpy, -1, 2, 765, 0);
    XFlush(dpy);
    auto t0 = Clock::now();
    if (!WaitEvent(dpy, 3s, IsCoverMap)) {
      std::fprintf(stderr, "round %d: no blank window\n", r);
      break;
    }
    blank.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    std::this_thread::sleep_for(100ms);
    XTestFakeKeyEvent(dpy, space, True, 0);
    XTestFakeKeyEvent(dpy, space, False, 0);
    XTestFakeMotionEvent(dpy, -1, 500 + r, 400, 0);  // out of the corner before the next tick
    XFlush(dpy);
    t0 = Clock::now();
    if (!WaitEvent(dpy, 3s, IsGone)) {
      std::fprintf(stderr, "round %d: the blank window stayed\n", r);
      break;
    }
    (r == 0 ? firstUnblank : unblank)
        .push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    std::this_thread::sleep_for(1100ms);  // a tick sees the pointer out of the corner
  }
  Report("blank", blank);
  Report("unblank", unblank);
  Report("unblank, the first key (the keymap built)", firstUnblank);
  kill(app, SIGTERM);
  waitpid(app, nullptr, 0);
  XCloseDisplay(dpy);
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
  std::filesystem::remove_all(dir);  // the program's profile: nothing stays behind
  return blank.size() == static_cast<size_t>(rounds) &&
                 unblank.size() + firstUnblank.size() == static_cast<size_t>(rounds)
             ? 0
             : 1;
}
