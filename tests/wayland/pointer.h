// SPDX-License-Identifier: MIT
// The tests' own pointer: absolute moves in the layout's pixels and button presses, each call
// returning once the compositor has taken it (a round trip). On a wlroots compositor through
// zwlr_virtual_pointer_v1 (no packaged tool offers one), on its own connection; on KWin through
// its fake input (fake_input.h).
#pragma once

#include <memory>
#include <string>

struct wl_display;
struct zwlr_virtual_pointer_v1;
struct zwlr_virtual_pointer_manager_v1;

namespace wltest {

class Pointer {
 public:
  virtual ~Pointer() = default;
  virtual void Move(int x, int y) = 0;              // layout pixels, y down
  virtual void Click(unsigned button = 0x110) = 0;  // BTN_LEFT
};

class VirtualPointer final : public Pointer {
 public:
  // On the display the environment names; nullptr with `error` when it cannot.
  static std::unique_ptr<VirtualPointer> Open(int layoutWidth, int layoutHeight,
                                              std::string& error);
  ~VirtualPointer() override;
  void Move(int x, int y) override;
  void Click(unsigned button = 0x110) override;

 private:
  VirtualPointer() = default;
  wl_display* display_ = nullptr;
  zwlr_virtual_pointer_manager_v1* manager_ = nullptr;
  zwlr_virtual_pointer_v1* pointer_ = nullptr;
  int cx_ = 0, cy_ = 0;
  unsigned time_ = 0;
};

}  // namespace wltest
