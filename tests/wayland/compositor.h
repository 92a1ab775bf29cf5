// SPDX-License-Identifier: MIT
// A private headless compositor for the tests: sway (wlroots' headless backend, the pixman
// renderer, no input devices, no XWayland) or weston (its headless backend), run as an
// unprivileged user (sway refuses root: as root the tests use `nobody`) in a runtime directory
// of its own. Only the compositor started here is stopped.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace wltest {

enum class Kind { Sway, Weston };

struct OutputSize {
  int cx = 1024, cy = 768;
};

struct CompositorOptions {
  Kind kind = Kind::Sway;
  // sway: its headless outputs, side by side from the left, tops in line.
  std::vector<OutputSize> outputs = {{}};
};

class Compositor {
 public:
  // Nullptr with `error` when it did not start.
  static std::unique_ptr<Compositor> Start(const CompositorOptions& o, std::string& error);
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

 private:
  Compositor() = default;
  std::string dir_;
  std::string display_;
  pid_t pid_ = -1;
};

}  // namespace wltest
