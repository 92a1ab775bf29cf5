// SPDX-License-Identifier: MIT
#include "wayland/pointer.h"

#include <wayland-client.h>

#include <cstring>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace wltest {
namespace {

// Drives a wlroots compositor's pointer through zwlr_virtual_pointer_v1 on a connection of its
// own. Open binds the manager through the registry listener, which writes straight into manager_,
// and creates the device from it. Move and Click send their events closed by frames, then wait a
// round trip; both advance time_ by 10 per event, so timestamps keep rising between them.
void OnGlobal(void* data, wl_registry* r, uint32_t name, const char* iface, uint32_t) {
  if (std::strcmp(iface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    *static_cast<zwlr_virtual_pointer_manager_v1**>(data) =
        static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(r, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  }
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
constexpr wl_registry_listener kRegistry = {OnGlobal, OnGlobalRemove};

}  // namespace

std::unique_ptr<VirtualPointer> VirtualPointer::Open(int cx, int cy, std::string& error) {
  std::unique_ptr<VirtualPointer> p(new VirtualPointer);
  p->display_ = wl_display_connect(nullptr);
  if (p->display_ == nullptr) {
    error = "cannot connect to the compositor";
    return nullptr;
  }
  wl_registry* registry = wl_display_get_registry(p->display_);
  wl_registry_add_listener(registry, &kRegistry, &p->manager_);
  wl_display_roundtrip(p->display_);
  wl_registry_destroy(registry);
  if (p->manager_ == nullptr) {
    error = "the compositor offers no virtual pointer";
    return nullptr;
  }
  // A null seat leaves the choice of seat to the compositor.
  p->pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(p->manager_, nullptr);
  p->cx_ = cx, p->cy_ = cy;
  wl_display_roundtrip(p->display_);
  return p;
}

VirtualPointer::~VirtualPointer() {
  if (pointer_) zwlr_virtual_pointer_v1_destroy(pointer_);
  if (manager_) zwlr_virtual_pointer_manager_v1_destroy(manager_);
  if (display_) wl_display_disconnect(display_);
}

// The position goes out with the layout's size as its extent, so the compositor reads it as a
// fraction: x 640 of 1280 is halfway across. A wrong size given to Open would shift every move.
void VirtualPointer::Move(int x, int y) {
  zwlr_virtual_pointer_v1_motion_absolute(pointer_, time_ += 10, static_cast<uint32_t>(x),
                                          static_cast<uint32_t>(y), static_cast<uint32_t>(cx_),
                                          static_cast<uint32_t>(cy_));
  zwlr_virtual_pointer_v1_frame(pointer_);
  wl_display_roundtrip(display_);
}

void VirtualPointer::Click(unsigned button) {
  // Press and release each get their own frame, as events within one frame belong together
  // logically.
  for (const auto state : {WL_POINTER_BUTTON_STATE_PRESSED, WL_POINTER_BUTTON_STATE_RELEASED}) {
    zwlr_virtual_pointer_v1_button(pointer_, time_ += 10, button, state);
    zwlr_virtual_pointer_v1_frame(pointer_);
  }
  wl_display_roundtrip(display_);
}

}  // namespace wltest
