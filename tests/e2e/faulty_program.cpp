// SPDX-License-Identifier: MIT
// Stands in for the program with one fault, named by its argument, committed when SIGTERM asks
// it to end: the main window's title, so the fixture finds it, and nothing else.
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

volatile sig_atomic_t asked = 0;
void Ask(int) { asked = 1; }

}  // namespace

void* volatile lostBlock = nullptr;  // (not static: the compiler keeps the stores)

int main(int argc, char** argv) {
  const char* fault = argc > 1 ? argv[1] : "";
  signal(SIGTERM, std::strcmp(fault, "ignores-sigterm") == 0 ? SIG_IGN : Ask);
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return 2;
  const Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 200, 100, 0, 0, 0xCCCCCC);
  XStoreName(dpy, w, "Tarvo's Noctra!");
  XMapWindow(dpy, w);
  XFlush(dpy);
  while (!asked) {
    pollfd p = {ConnectionNumber(dpy), POLLIN, 0};
    poll(&p, 1, 100);
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
    }
  }
  XCloseDisplay(dpy);

  volatile int big = INT_MAX;
  if (std::strcmp(fault, "use-after-free") == 0) {
    int* volatile p = new int(1);
    delete p;
    return *p;
  }
  if (std::strcmp(fault, "overflow") == 0) return big + 1 == 0;  // reported, then goes on
  if (std::strcmp(fault, "leak") == 0) {
    for (int i = 0; i < 4; ++i) lostBlock = std::malloc(64);
    lostBlock = nullptr;
    return 0;
  }
  if (std::strcmp(fault, "exit-status") == 0) return 3;
  return 0;
}
