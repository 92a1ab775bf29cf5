// SPDX-License-Identifier: MIT
// What a film player does on Wayland: a visible window that holds an idle inhibitor
// (zwp_idle_inhibit_manager_v1) on its surface. Its own connection, open while it lives.
#pragma once

#include <memory>
#include <string>

namespace wltest {

class InhibitorWindow {
 public:
  // Mapped and holding the inhibitor when it returns; nullptr with `error` when it cannot.
  static std::unique_ptr<InhibitorWindow> Open(std::string& error);
  ~InhibitorWindow();
  struct Objects;  // its proxies (inhibitor.cpp)

 private:
  InhibitorWindow() = default;
  std::unique_ptr<Objects> o_;
};

}  // namespace wltest
