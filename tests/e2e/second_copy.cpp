// SPDX-License-Identifier: MIT
// A second copy of the program beside the one the fixture runs.
#include "second_copy.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "xenv/end_child.h"

namespace e2e {

// Runs a further process of the program in its own directory below the given one, and counts
// blanked covers and main windows on a display. Start forks and executes the binary with its
// output going to a log; Stop ends the child, then reads that log and returns an empty string when
// nothing went wrong. Stop also resets pid_, so the destructor kills and reaps only a child still
// held.
SecondCopy::~SecondCopy() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool SecondCopy::Start(const std::string& bin, const std::string& display, const std::string& dir) {
  dir_ = dir + "/second";
  std::filesystem::create_directory(dir_);
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl took effect, its death signal would never come; a changed
    // parent pid shows that.
    if (getppid() != parent) _exit(127);
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/noctra-test-bus", 1);
    if (chdir(dir_.c_str()) != 0) _exit(126);
    const int log = open("noctra.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) dup2(log, 1), dup2(log, 2);
    execl(bin.c_str(), bin.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // True means only that the fork succeeded: a failed exec shows up later, as exit code 127 in
  // Stop.
  return pid_ > 0;
}

std::string SecondCopy::Stop(std::chrono::milliseconds patience) {
  if (pid_ <= 0) return "";
  int status = 0;
  const bool ended = xenv::EndChild(pid_, patience, &status);
  std::string failure;
  if (!ended) {
    failure = "the second copy did not end after SIGTERM; killed\n";
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    // This is the raw wait status, so an exit code of 1 reads as 256.
    failure = "the second copy ended with status " + std::to_string(status) + "\n";
  }
  pid_ = -1;
  std::ifstream f(dir_ + "/noctra.log");
  std::stringstream s;
  s << f.rdbuf();
  const std::string output = s.str();
  const std::string report = SanitizerReport(output);
  if (!report.empty()) failure += "the second copy reported a fault: " + report + "\n";
  return failure.empty() ? "" : failure + "Its output:\n" + output;
}

std::vector<Window> Covers(Display* dpy) {
  const Window rootWindow = DefaultRootWindow(dpy);
  Window root, parent, *kids = nullptr;
  int x, y;
  unsigned width = 0, height = 0, border, depth, n = 0;
  XGetGeometry(dpy, rootWindow, &root, &x, &y, &width, &height, &border, &depth);
  XQueryTree(dpy, rootWindow, &root, &parent, &kids, &n);
  std::vector<Window> covers;
  for (unsigned i = 0; i < n; ++i) {
    XWindowAttributes a;
    // On a 3200x1080 root, a window of 1920x1080 does not count. XQueryTree lists children bottom
    // to top, so the result is in stacking order.
    if (XGetWindowAttributes(dpy, kids[i], &a) && a.override_redirect &&
        a.map_state == IsViewable && a.x <= 0 && a.y <= 0 && a.width >= static_cast<int>(width) &&
        a.height >= static_cast<int>(height) && !HoldsOtherWindows(dpy, kids[i]))
      covers.push_back(kids[i]);
  }
  if (kids) XFree(kids);
  return covers;
}

namespace {

int MainWindowsAt(Display* dpy, Window w) {
  int found = 0;
  char* name = nullptr;
  if (XFetchName(dpy, w, &name) && name) {
    found += std::string(name) == "Tarvo's Noctra!";
    XFree(name);
  }
  Window root, parent, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(dpy, w, &root, &parent, &kids, &n)) return found;
  // A window manager may put the main window inside a frame, so looking at the root's direct
  // children would miss it.
  for (unsigned i = 0; i < n; ++i) found += MainWindowsAt(dpy, kids[i]);
  if (kids) XFree(kids);
  return found;
}

}  // namespace

int MainWindows(Display* dpy) { return MainWindowsAt(dpy, DefaultRootWindow(dpy)); }

}  // namespace e2e
