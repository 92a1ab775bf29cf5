// SPDX-License-Identifier: MIT
// A private headless compositor for the tests: sway (wlroots' headless backend, the pixman
// renderer, no input devices, no XWayland), weston (its headless backend) or KWin (its virtual
// backend, with a session bus of its own), run as an unprivileged user (sway refuses root: as
// root the tests use `nobody`) in a runtime directory of its own. Only what is started here is
// stopped.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "xenv/bus_daemon.h"

namespace wltest {

enum class Kind { Sway, Weston, KWin };

// Who the compositor runs as: ourselves, or `nobody` when we are root. False when there is none.
bool CompositorUser(uid_t& uid, gid_t& gid);

struct OutputSize {
  int cx = 1024, cy = 768;
};

struct CompositorOptions {
  Kind kind = Kind::Sway;
  // sway: its headless outputs, side by side from the left, tops in line. KWin: as many of the
  // first one's size (its virtual backend makes them all alike).
  std::vector<OutputSize> outputs = {{}};
};

class Compositor {
 public:
  // Nullptr with `error` when it did not start; `cannotRun` when the system would not run it
  // at all (KWin's file capability in a container), a reason to skip rather than a fault.
  static std::unique_ptr<Compositor> Start(const CompositorOptions& o, std::string& error,
                                           bool* cannotRun = nullptr);
  ~Compositor();
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  const std::string& runtimeDir() const { return dir_; }
  const std::string& display() const { return display_; }
  // The compositor's own output so far.
  std::string Log() const;
  // Sets WAYLAND_DISPLAY and XDG_RUNTIME_DIR (and drops DISPLAY), for a client started next.
  void Export() const;
  // sway's IPC socket ("" for weston or before it is there).
  std::string SwaySocket() const;
  // KWin's session bus ("" for the others).
  std::string BusAddress() const { return bus_ ? bus_->address() : ""; }

 private:
  Compositor() = default;
  std::string dir_;
  std::string display_;
  pid_t pid_ = -1;
  std::unique_ptr<xenv::BusDaemon> bus_;
};

}  // namespace wltest
