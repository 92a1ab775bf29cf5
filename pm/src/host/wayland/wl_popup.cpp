// SPDX-License-Identifier: MIT
// Pull-downs as xdg_popups of the frame they belong to, placed by a positioner at the place the
// core asked for (relative to that frame's content), slid or flipped by the compositor to stay
// on the output, with a grab on the serial of the press or key that opened them. The
// compositor's popup_done (a click outside the program) closes the menu as a click outside
// does: a press and release outside the popup.
#include "host/wayland/wl_host.h"

namespace pm::host::wayland {
namespace {

HostWindow& WindowOf(void* data) { return *static_cast<HostWindow*>(data); }

void OnConfigure(void* data, xdg_popup*, int32_t x, int32_t y, int32_t cx, int32_t cy) {
  HostWindow& hw = WindowOf(data);
  hw.tag.host->OnPopupConfigure(hw, x, y, cx, cy);
}

void OnDone(void* data, xdg_popup*) {
  HostWindow& hw = WindowOf(data);
  hw.tag.host->OnPopupDone(hw);
}

void OnRepositioned(void*, xdg_popup*, uint32_t) {}

constexpr xdg_popup_listener kPopupListener = {OnConfigure, OnDone, OnRepositioned};

}  // namespace

HostWindow* WaylandHost::PopupParent(const HostWindow& popup, WindowId& parentId) {
  parentId = popup.transientFor ? popup.transientFor : lastFrame_;
  HostWindow* parent = Find(parentId);
  if (parent && parent->toplevel && parent->configured) return parent;
  // Any shown frame will do: the menu belongs to the program's window under the pointer.
  for (auto& [id, hw] : windows_) {
    if (hw->kind == WindowKind::Frame && hw->toplevel && hw->configured) {
      parentId = id;
      return hw.get();
    }
  }
  return nullptr;
}

void WaylandHost::MapPopup(WindowId id, HostWindow& hw) {
  WindowId parentId = 0;
  HostWindow* parent = PopupParent(hw, parentId);
  if (parent == nullptr) return;
  hw.transientFor = parentId;
  hw.surface.reset(wl_compositor_create_surface(g_.compositor.get()));
  wl_surface_set_user_data(hw.surface.get(), &hw.tag);
  hw.xdg.reset(xdg_wm_base_get_xdg_surface(g_.wmBase.get(), hw.surface.get()));
  xdg_surface_add_listener(hw.xdg.get(), &kXdgSurfaceListener, &hw);

  // Where the popup's upper-left corner lies in the parent's content, y down.
  const int32_t parentLeft = parent->outer.x + parent->insets.left;
  const int32_t parentTop = parent->outer.y + parent->outer.cy - parent->insets.top;
  const int32_t x = hw.outer.x - parentLeft;
  const int32_t y = parentTop - (hw.outer.y + hw.outer.cy);
  const Size c = ContentSize(hw);
  xdg_positioner* pos = xdg_wm_base_create_positioner(g_.wmBase.get());
  xdg_positioner_set_size(pos, c.cx, c.cy);
  xdg_positioner_set_anchor_rect(pos, x, y, 1, 1);
  xdg_positioner_set_anchor(pos, XDG_POSITIONER_ANCHOR_TOP_LEFT);
  xdg_positioner_set_gravity(pos, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
  xdg_positioner_set_constraint_adjustment(pos, XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X |
                                                    XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y |
                                                    XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_Y);
  hw.popup.reset(xdg_surface_get_popup(hw.xdg.get(), parent->xdg.get(), pos));
  xdg_positioner_destroy(pos);
  xdg_popup_add_listener(hw.popup.get(), &kPopupListener, &hw);
  if (inputSerial_ != 0) xdg_popup_grab(hw.popup.get(), g_.seat.get(), inputSerial_);
  wl_surface_commit(hw.surface.get());
  (void)id;
}

void WaylandHost::OnPopupConfigure(HostWindow& hw, int32_t x, int32_t y, int32_t, int32_t) {
  const HostWindow* parent = Find(hw.transientFor);
  if (parent == nullptr) return;
  // Back to PM's desktop coordinates through the parent's content, as the core placed it.
  const int32_t parentLeft = parent->outer.x + parent->insets.left;
  const int32_t parentTop = parent->outer.y + parent->outer.cy - parent->insets.top;
  hw.outer.x = parentLeft + x;
  hw.outer.y = parentTop - y - hw.outer.cy;
}

void WaylandHost::OnPopupDone(HostWindow& hw) {
  const WindowId id = hw.tag.window;
  const Point outside{-1, -1};
  DropRoles(hw);
  Queue([id, outside](HostEvents& s) {
    s.Button(id, 1, true, outside);
    s.Button(id, 1, false, outside);
  });
}

}  // namespace pm::host::wayland
