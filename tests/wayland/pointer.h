// SPDX-License-Identifier: MIT
// The tests' own pointer on a wlroots compositor, through zwlr_virtual_pointer_v1 (no packaged
// tool offers one): absolute moves in the layout's pixels and button presses. Its own
// connection; each call waits for the compositor to have taken it (a round trip).
#pragma once

#include <memory>
#include <string>

struct wl_display;
struct zwlr_virtual_pointer_v1;
struct zwlr_virtual_pointer_manager_v1;

namespace wltest {

class VirtualPointer {
 public:
  // On the display the environment names; nullptr with `error` when it cannot.
  static std::unique_ptr<VirtualPointer> Open(int layoutWidth, int layoutHeight,
                                              std::string& error);
  ~VirtualPointer();
  void Move(int x, int y);              // layout pixels, y down
  void Click(unsigned button = 0x110);  // BTN_LEFT

 private:
  VirtualPointer() = default;
  wl_display* display_ = nullptr;
  zwlr_virtual_pointer_manager_v1* manager_ = nullptr;
  zwlr_virtual_pointer_v1* pointer_ = nullptr;
  int cx_ = 0, cy_ = 0;
  unsigned time_ = 0;
};

}  // namespace wltest
