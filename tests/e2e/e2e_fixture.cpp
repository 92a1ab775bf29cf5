// SPDX-License-Identifier: MIT
// Running the program under test and looking at what it put on the screen.
#include "e2e_fixture.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {

namespace {
// The tests look at windows that may vanish under them: that is no error of theirs.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }
}  // namespace

void Desktop::SetUp() {
  XSetErrorHandler(IgnoreXErrors);
  std::string error;
  server = xenv::Server::Start(
      {.windowManager = windowManager, .width = screenWidth, .height = screenHeight}, error);
  ASSERT_TRUE(server) << error;
  dpy = XOpenDisplay(server->display().c_str());
  ASSERT_NE(dpy, nullptr);
  // A desktop that is not black, so a screen left black would show.
  XSetWindowBackground(dpy, DefaultRootWindow(dpy), 0x336699);
  XClearWindow(dpy, DefaultRootWindow(dpy));
  XSync(dpy, False);
  char tmpl[] = "/tmp/noctra-e2e-XXXXXX";
  dir = mkdtemp(tmpl);
  if (sessionBus) StartSessionBus();
}

// dbus-daemon of its own, which prints its address and is stopped by its pid.
void Desktop::StartSessionBus() {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  busDaemon = fork();
  if (busDaemon == 0) {
    dup2(out[1], 1);
    close(out[0]);
    execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  ASSERT_GT(busDaemon, 0);
  char c = 0;
  while (read(out[0], &c, 1) == 1 && c != '\n') busAddress += c;
  close(out[0]);
  ASSERT_FALSE(busAddress.empty()) << "dbus-daemon printed no address";
}

void Desktop::TearDown() {
  if (app > 0) {
    kill(app, SIGKILL);
    waitpid(app, nullptr, 0);
    app = -1;
  }
  if (busDaemon > 0) {
    kill(busDaemon, SIGTERM);
    waitpid(busDaemon, nullptr, 0);
    busDaemon = -1;
  }
  if (dpy) XCloseDisplay(dpy);
  dpy = nullptr;
  server.reset();
  std::filesystem::remove_all(dir);
}

const char* NoctraBin() {
  const char* bin = std::getenv("NOCTRA_E2E_BIN");
  return bin && *bin ? bin : NOCTRA_BIN;
}

void Desktop::StartApp() {
  app = fork();
  if (app == 0) {
    setenv("DISPLAY", server->display().c_str(), 1);
    // The test's own bus or none: never the session of whoever runs the tests.
    setenv("DBUS_SESSION_BUS_ADDRESS",
           busAddress.empty() ? "unix:path=/nonexistent/noctra-test-bus" : busAddress.c_str(), 1);
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int log = open("noctra.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) {
      dup2(log, 1);
      dup2(log, 2);
    }
    execl(NoctraBin(), "noctra", static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(app, 0);
  ASSERT_TRUE(WaitFor([&] { return MainWindow() != 0; }, std::chrono::seconds(10)))
      << "the main window did not appear";
}

int Desktop::WaitExit(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(app, &status, WNOHANG) == app) {
      app = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

bool Desktop::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  do {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < end);
  return done();
}

namespace {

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
  XGetGeometry(dpy, DefaultRootWindow(dpy), &root, &x, &y, &w, &h, &border, &depth);
  width = static_cast<int>(w);
  height = static_cast<int>(h);
}

Window Desktop::Cover() {
  int width = 0, height = 0;
  RootSize(width, height);
  Window root, parent, *kids = nullptr;
  unsigned n = 0;
  XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &kids, &n);
  Window found = 0;
  for (unsigned i = 0; i < n; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, kids[i], &a)) continue;
    if (a.override_redirect && a.map_state == IsViewable && a.x <= 0 && a.y <= 0 &&
        a.width >= width && a.height >= height)
      found = kids[i];
  }
  if (kids) XFree(kids);
  return found;
}

void Desktop::Move(int x, int y) {
  server->Xdotool({"mousemove", std::to_string(x), std::to_string(y)});
}

void Desktop::Key(const char* name) { server->Xdotool({"key", name}); }

void Desktop::CloseThroughWindowManager() {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = MainWindow();
  e.xclient.message_type = XInternAtom(dpy, "_NET_CLOSE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = CurrentTime;
  e.xclient.data.l[1] = 2;  // a pager or taskbar asks
  XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &e);
  XFlush(dpy);
}

uint32_t Desktop::Pixel(int x, int y) {
  XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!img) return 0xDEADBEEF;
  const uint32_t p = XGetPixel(img, 0, 0) & 0xFFFFFF;
  XDestroyImage(img);
  return p;
}

std::string Desktop::Profile() const {
  std::ifstream f(dir + "/Noctra.INI");
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace e2e
