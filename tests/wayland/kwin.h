// SPDX-License-Identifier: MIT
// What the tests ask KWin on its session bus: screenshots of the whole layout (its ScreenShot2
// interface, the pointer left out) and its windows, which a script of KWin's own lists (its
// lines come in the compositor's log).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "wayland/shot.h"

struct sd_bus;

namespace wltest {

struct KWinWindow {
  std::string appId, caption;
  int x = 0, y = 0, cx = 0, cy = 0;  // the surface's content, layout pixels
  bool minimized = false;
};

class KWinBus {
 public:
  // `dir`: a folder KWin can read (the script's), `log`: the compositor's output so far.
  KWinBus(const std::string& address, std::string dir, std::function<std::string()> log);
  ~KWinBus();
  KWinBus(const KWinBus&) = delete;
  KWinBus& operator=(const KWinBus&) = delete;

  // Whether KWin serves its screenshots and scripts yet.
  bool Ready();
  Shot Capture();
  std::vector<KWinWindow> Windows();
  // Asks the window of that caption to close, as its close button does.
  void Close(const std::string& caption);

 private:
  // Runs `body` as a KWin script; its lines printed with `say(...)`, once it has ended.
  std::vector<std::string> Script(const std::string& body);
  sd_bus* bus_ = nullptr;
  std::string dir_;
  std::function<std::string()> log_;
  int scripts_ = 0;
};

}  // namespace wltest
