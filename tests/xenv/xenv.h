// SPDX-License-Identifier: MIT
// A private X server for a test: Xvfb on a free display number, optionally with openbox, and
// the command-line tools a test drives it with. Everything it starts it stops again (by pid),
// also when the test fails or the test process dies (the children get SIGTERM with it).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace xenv {

struct Options {
  bool windowManager = false;  // start openbox and wait until it owns WM_S0
  // With a window manager: i3 (a tiling one) instead of openbox, with these lines of
  // configuration after a minimal one of its own.
  bool tiling = false;
  std::string i3Config = {};
  int width = 1024;
  int height = 768;
  int screens = 1;  // X screens of that size, side by side as the server lays them out
};

struct RunResult {
  int status = -1;  // exit code; -1 when the tool could not run or was killed
  std::string out;  // standard output
};

// A root window screenshot: 0x00RRGGBB pixels, rows top to bottom.
struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

class Server {
 public:
  // Starts the server (and the window manager); nullptr with a reason on failure, e.g. when
  // Xvfb is not installed.
  static std::unique_ptr<Server> Start(const Options& options, std::string& error);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // ":N", for DISPLAY.
  const std::string& display() const { return display_; }
  pid_t serverPid() const { return xvfb_; }
  // Kills the X server at once (SIGKILL) to test a lost display; teardown then skips it.
  void KillServer();
  // The window manager going as a user's restart or a crash makes it go: `signal` (SIGTERM,
  // SIGKILL) to openbox, waited for until it has ended. Then StartWindowManager starts a new one
  // (as a session respawns it), which returns once it manages new windows.
  void StopWindowManager(int signal);
  bool StartWindowManager(std::string& error);

  // Runs `argv` with DISPLAY set to this server, waits for it, captures standard output.
  RunResult Run(const std::vector<std::string>& argv) const;
  RunResult Xdotool(const std::vector<std::string>& args) const;
  RunResult Xprop(const std::vector<std::string>& args) const;
  RunResult Xwininfo(const std::vector<std::string>& args) const;
  RunResult Xwd(const std::vector<std::string>& args) const;
  // `xwd -root` parsed into memory; empty (width 0) with `error` set on failure.
  Screenshot RootScreenshot(std::string* error = nullptr) const;

 private:
  Server() = default;
  bool StartXvfb(const Options& options, std::string& error);
  bool StartOpenbox(std::string& error);
  bool StartI3(std::string& error);
  // Starts `argv` as the window manager and waits until it manages new windows.
  bool StartManager(const std::vector<std::string>& argv, const char* name, std::string& error);
  static void Stop(pid_t& pid);

  std::string display_;
  int number_ = -1;
  pid_t xvfb_ = -1;
  pid_t wm_ = -1;
  std::string tempDir_;
  bool tiling_ = false;
  std::string i3Config_;
};

// Decodes an xwd file of a 24/32-bit TrueColor ZPixmap image; false with a reason otherwise.
bool ParseXwd(const std::string& data, Screenshot& out, std::string& error);

}  // namespace xenv
