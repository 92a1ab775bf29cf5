// SPDX-License-Identifier: MIT
#include "wayland/compositor.h"

#include <fcntl.h>
#include <poll.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "xenv/end_child.h"

namespace wltest {
namespace {

using namespace std::chrono_literals;

}  // namespace

bool CompositorUser(uid_t& uid, gid_t& gid) {
  if (geteuid() != 0) {
    uid = geteuid(), gid = getegid();
    return true;
  }
  const passwd* pw = getpwnam("nobody");
  if (pw == nullptr) return false;
  uid = pw->pw_uid, gid = pw->pw_gid;
  return true;
}

namespace {

// Whether a client can reach the display and finish a round trip.
bool Answers(const std::string& dir, const std::string& name) {
  const std::string path = dir + "/" + name;
  wl_display* d = wl_display_connect(path.c_str());
  if (d == nullptr) return false;
  const bool ok = wl_display_roundtrip(d) >= 0;
  wl_display_disconnect(d);
  return ok;
}

// KWin's session bus: its own, which the tests' user runs and the compositor's user may join
// (a session bus admits only its own user otherwise).
std::string KWinBusConfig(const std::string& dir) {
  const std::string path = dir + "/bus.conf";
  std::ofstream(path)
      << "<busconfig>\n  <type>session</type>\n  <listen>unix:path=" << dir
      << "/bus</listen>\n  <auth>EXTERNAL</auth>\n  <policy context=\"default\">\n"
         "    <allow user=\"*\"/>\n    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
         "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n"
         "  </policy>\n</busconfig>\n";
  return path;
}

// Runs KWin in this (child) process. Its installed program carries a file capability
// (cap_sys_resource) that a container's bounding set may lack, and then the kernel refuses to
// run it at all: a copy without it, of the same name (KWin's own platform plugin insists on
// it), runs instead. Returns only when neither runs.
void ExecKWin(const std::string& dir, std::vector<char*>& argv, std::vector<char*>& env) {
  execvpe("kwin_wayland", argv.data(), env.data());
  if (errno == EPERM) {
    std::fprintf(stderr, "kwin_wayland refused (%s): running a copy without its capability\n",
                 std::strerror(errno));
    std::error_code ec;
    const std::string bin = dir + "/bin";
    std::filesystem::create_directory(bin, ec);
    const std::string copy = bin + "/kwin_wayland";
    std::filesystem::copy_file("/usr/bin/kwin_wayland", copy, ec);
    if (!ec) {
      argv[0] = const_cast<char*>(copy.c_str());
      execve(copy.c_str(), argv.data(), env.data());
    }
  }
  std::fprintf(stderr, "cannot run kwin_wayland: %s\n", std::strerror(errno));
}

// The exit status of a compositor's process that could not run it.
constexpr int kCannotRun = 125;

}  // namespace

std::unique_ptr<Compositor> Compositor::Start(const CompositorOptions& o, std::string& error,
                                              bool* cannotRun) {
  if (cannotRun) *cannotRun = false;
  uid_t uid = 0;
  gid_t gid = 0;
  if (!CompositorUser(uid, gid)) {
    error = "no unprivileged user to run the compositor as";
    return nullptr;
  }
  std::unique_ptr<Compositor> c(new Compositor);
  char tmpl[] = "/tmp/noctra-wl-XXXXXX";
  if (mkdtemp(tmpl) == nullptr) {
    error = "cannot make a runtime directory";
    return nullptr;
  }
  c->dir_ = tmpl;
  std::string config = c->dir_ + "/sway.conf";
  {
    std::ofstream f(config);
    // Without it sway looks for free X display numbers.
    f << "xwayland disable\n";
    int x = 0;
    for (size_t i = 0; i < o.outputs.size(); ++i) {
      const OutputSize& size = o.outputs[i];
      f << "output HEADLESS-" << i + 1 << " resolution " << size.cx << "x" << size.cy
        << " position " << x << " 0\n";
      x += size.cx;
    }
  }
  if (chown(c->dir_.c_str(), uid, gid) != 0 || chmod(c->dir_.c_str(), 0700) != 0 ||
      chown(config.c_str(), uid, gid) != 0) {
    error = "cannot hand the runtime directory to the compositor's user";
    return nullptr;
  }
  if (o.kind == Kind::KWin) {
    c->bus_ = std::make_unique<xenv::BusDaemon>(KWinBusConfig(c->dir_));
    if (c->bus_->address().empty()) {
      error = "dbus-daemon did not start for KWin";
      return nullptr;
    }
  }
  const std::string log = c->dir_ + "/compositor.log";
  const pid_t parent = getpid();
  c->pid_ = fork();
  if (c->pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) dup2(fd, 1), dup2(fd, 2);
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0))
      _exit(126);
    // A changed user drops the death signal: asked again, so the compositor goes with the test.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    const std::string runtime = "XDG_RUNTIME_DIR=" + c->dir_;
    const std::string home = "HOME=" + c->dir_;
    const std::string outputs = "WLR_HEADLESS_OUTPUTS=" + std::to_string(o.outputs.size());
    std::vector<std::string> env = {runtime, home, "PATH=/usr/bin:/bin"};
    std::vector<std::string> argv;
    if (o.kind == Kind::Sway) {
      env.insert(env.end(), {"WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1",
                             "WLR_RENDERER=pixman", outputs});
      argv = {"sway", "-c", config};
    } else if (o.kind == Kind::KWin) {
      // No permission checks: the tests' clients ask for what KWin keeps to its own (fake
      // input, screenshots). Its scripts' lines in its log, where the tests read their answers.
      env.insert(
          env.end(),
          {"DBUS_SESSION_BUS_ADDRESS=" + c->bus_->address(), "KWIN_WAYLAND_NO_PERMISSION_CHECKS=1",
           "KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1", "QT_LOGGING_RULES=kwin_scripting.debug=true"});
      argv = {"kwin_wayland",    "--virtual",
              "--socket",        "wayland-1",
              "--width",         std::to_string(o.outputs.front().cx),
              "--height",        std::to_string(o.outputs.front().cy),
              "--output-count",  std::to_string(o.outputs.size()),
              "--no-lockscreen", "--no-global-shortcuts",
              "--no-kactivities"};
    } else {
      argv = {"weston", "--backend=headless-backend.so", "--socket=wayland-1", "--idle-time=0"};
    }
    std::vector<char*> cenv, cargv;
    for (auto& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    if (o.kind == Kind::KWin) {
      ExecKWin(c->dir_, cargv, cenv);
      _exit(kCannotRun);
    }
    execvpe(cargv[0], cargv.data(), cenv.data());
    _exit(127);
  }
  if (c->pid_ < 0) {
    error = "cannot fork";
    return nullptr;
  }
  // Up when its socket answers; a compositor that died says so in its log.
  const auto until = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (waitpid(c->pid_, &status, WNOHANG) == c->pid_) {
      c->pid_ = -1;
      if (cannotRun && WIFEXITED(status) && WEXITSTATUS(status) == kCannotRun) *cannotRun = true;
      error = "the compositor ended at start:\n" + c->Log();
      return nullptr;
    }
    for (const auto& e : std::filesystem::directory_iterator(c->dir_)) {
      const std::string name = e.path().filename();
      if (name.rfind("wayland-", 0) == 0 && e.is_socket() && Answers(c->dir_, name)) {
        c->display_ = name;
        return c;
      }
    }
    std::this_thread::sleep_for(20ms);
  }
  error = "the compositor's socket did not answer:\n" + c->Log();
  return nullptr;
}

Compositor::~Compositor() {
  if (pid_ > 0) xenv::EndChild(pid_, 10s);
  if (!dir_.empty()) std::filesystem::remove_all(dir_);
}

std::string Compositor::Log() const {
  std::ifstream f(dir_ + "/compositor.log");
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void Compositor::Export() const {
  setenv("WAYLAND_DISPLAY", display_.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
  unsetenv("DISPLAY");
}

std::string Compositor::SwaySocket() const {
  for (const auto& e : std::filesystem::directory_iterator(dir_)) {
    const std::string name = e.path().filename();
    if (name.rfind("sway-ipc.", 0) == 0) return e.path();
  }
  return "";
}

}  // namespace wltest
