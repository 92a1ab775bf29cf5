// SPDX-License-Identifier: MIT
// Frames as xdg_toplevels: app_id and title, a fixed size (min = max) unless the frame has a
// sizing border, decorations drawn by the compositor where it offers xdg-decoration, dialogs and
// message boxes parented to their owner, a minimised start asked for when the frame maps. The
// compositor places windows: the position the core asked for is kept as the frame's own, and
// only the size and the states come back. Close is WM_CLOSE through the core.
#include <cstring>

#include "host/wayland/wl_host.h"

namespace pm::host::wayland {
namespace {

HostWindow& WindowOf(void* data) { return *static_cast<HostWindow*>(data); }

void OnSurfaceConfigure(void* data, xdg_surface*, uint32_t serial) {
  HostWindow& hw = WindowOf(data);
  hw.tag.host->OnSurfaceConfigure(hw, serial);
}

void OnToplevelConfigure(void* data, xdg_toplevel*, int32_t cx, int32_t cy, wl_array* states) {
  HostWindow& hw = WindowOf(data);
  bool maximized = false, activated = false;
  const auto* s = static_cast<const uint32_t*>(states->data);
  for (size_t i = 0; i < states->size / sizeof(uint32_t); ++i) {
    if (s[i] == XDG_TOPLEVEL_STATE_MAXIMIZED) maximized = true;
    if (s[i] == XDG_TOPLEVEL_STATE_ACTIVATED) activated = true;
  }
  hw.tag.host->OnToplevelConfigure(hw, cx, cy, maximized, activated);
}

void OnToplevelClose(void* data, xdg_toplevel*) {
  HostWindow& hw = WindowOf(data);
  hw.tag.host->OnToplevelClose(hw);
}

void OnBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void OnCapabilities(void*, xdg_toplevel*, wl_array*) {}

void OnDecorationConfigure(void*, zxdg_toplevel_decoration_v1*, uint32_t) {}

}  // namespace

const xdg_surface_listener kXdgSurfaceListener = {OnSurfaceConfigure};
constexpr xdg_toplevel_listener kToplevelListener = {OnToplevelConfigure, OnToplevelClose, OnBounds,
                                                     OnCapabilities};
constexpr zxdg_toplevel_decoration_v1_listener kDecorationListener = {OnDecorationConfigure};

void WaylandHost::MapToplevel(WindowId id, HostWindow& hw) {
  hw.surface.reset(wl_compositor_create_surface(g_.compositor.get()));
  wl_surface_set_user_data(hw.surface.get(), &hw.tag);
  hw.xdg.reset(xdg_wm_base_get_xdg_surface(g_.wmBase.get(), hw.surface.get()));
  xdg_surface_add_listener(hw.xdg.get(), &kXdgSurfaceListener, &hw);
  hw.toplevel.reset(xdg_surface_get_toplevel(hw.xdg.get()));
  xdg_toplevel_add_listener(hw.toplevel.get(), &kToplevelListener, &hw);
  xdg_toplevel_set_app_id(hw.toplevel.get(), hw.appId.c_str());
  xdg_toplevel_set_title(hw.toplevel.get(), hw.title.c_str());
  if (!hw.decor.sizeBorder) {
    const Size c = ContentSize(hw);
    xdg_toplevel_set_min_size(hw.toplevel.get(), c.cx, c.cy);
    xdg_toplevel_set_max_size(hw.toplevel.get(), c.cx, c.cy);
  }
  if (HostWindow* owner = Find(hw.transientFor); owner && owner->toplevel) {
    xdg_toplevel_set_parent(hw.toplevel.get(), owner->toplevel.get());
  }
  const bool decorated = !(hw.insets == Insets{});
  if (g_.decorations && decorated) {
    hw.decoration.reset(zxdg_decoration_manager_v1_get_toplevel_decoration(g_.decorations.get(),
                                                                           hw.toplevel.get()));
    zxdg_toplevel_decoration_v1_add_listener(hw.decoration.get(), &kDecorationListener, &hw);
    zxdg_toplevel_decoration_v1_set_mode(hw.decoration.get(),
                                         ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  }
  if (hw.state == ShowState::Maximized) xdg_toplevel_set_maximized(hw.toplevel.get());
  // The first commit carries no buffer: the compositor answers with the first configure.
  wl_surface_commit(hw.surface.get());
  (void)id;
}

void WaylandHost::OnToplevelConfigure(HostWindow& hw, int32_t cx, int32_t cy, bool maximized,
                                      bool activated) {
  hw.pendingSize = {cx, cy};
  // xdg-shell tells of no minimised state: a minimised frame is restored when it is activated.
  if (hw.state != ShowState::Minimized || activated) {
    hw.state = maximized ? ShowState::Maximized : ShowState::Normal;
  }
  if (activated != hw.activated) {
    hw.activated = activated;
    const WindowId id = hw.tag.window;
    Queue([id, activated](HostEvents& s) { s.Activated(id, activated); });
  }
}

void WaylandHost::OnSurfaceConfigure(HostWindow& hw, uint32_t serial) {
  xdg_surface_ack_configure(hw.xdg.get(), serial);
  const WindowId id = hw.tag.window;
  if (hw.popup) {
    // The size is ours; the place is the compositor's (OnPopupConfigure).
  } else if (hw.pendingSize.cx > 0 && hw.pendingSize.cy > 0 &&
             (hw.decor.sizeBorder || hw.state == ShowState::Maximized)) {
    // The compositor's size for the content; the outer rectangle keeps its lower-left corner.
    const Size c = hw.pendingSize;
    hw.outer.cx = c.cx + hw.insets.left + hw.insets.right;
    hw.outer.cy = c.cy + hw.insets.top + hw.insets.bottom;
    if (!(ContentSize(hw) == Size{hw.content.cx(), hw.content.cy()})) {
      hw.content.Resize(c.cx, c.cy, 0xFF000000);
    }
  }
  const bool first = !hw.configured;
  hw.configured = true;
  if (first) {
    hw.dirty = true;
    if (hw.minimizeOnMap && hw.toplevel) {
      hw.minimizeOnMap = false;
      xdg_toplevel_set_minimized(hw.toplevel.get());
    }
  }
  Report(id, hw);
  Commit(hw);
}

void WaylandHost::OnToplevelClose(HostWindow& hw) {
  const WindowId id = hw.tag.window;
  Queue([id](HostEvents& s) { s.CloseRequested(id); });
}

}  // namespace pm::host::wayland
