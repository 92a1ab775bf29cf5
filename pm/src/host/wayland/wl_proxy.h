// SPDX-License-Identifier: MIT
// Ownership of Wayland objects: a unique_ptr that ends the object with the request its
// protocol gives for that (destroy, release), so every proxy has exactly one owner.
#pragma once

#include <memory>

#include "host/wayland/wl_protocols.h"

namespace pm::host::wayland {

// Maps each Wayland proxy type to the call that ends it, so that one stateless deleter serves them
// all. When a Proxy is reset or destroyed, ProxyEnd calls End, and the overload for the pointer's
// type is picked at compile time. A type with no overload here fails to compile as soon as its
// Proxy has to delete something.
inline void End(ext_idle_notification_v1* p) { ext_idle_notification_v1_destroy(p); }
inline void End(ext_idle_notifier_v1* p) { ext_idle_notifier_v1_destroy(p); }
inline void End(org_kde_kwin_idle* p) { org_kde_kwin_idle_destroy(p); }
inline void End(org_kde_kwin_idle_timeout* p) { org_kde_kwin_idle_timeout_release(p); }
inline void End(wl_buffer* p) { wl_buffer_destroy(p); }
inline void End(wl_callback* p) { wl_callback_destroy(p); }
inline void End(wl_compositor* p) { wl_compositor_destroy(p); }
// A release tells the compositor that the device object is finished with; wl_keyboard_destroy
// would free only the client's side of it.
inline void End(wl_keyboard* p) { wl_keyboard_release(p); }
inline void End(wl_pointer* p) { wl_pointer_release(p); }
inline void End(wl_registry* p) { wl_registry_destroy(p); }
inline void End(wl_seat* p) { wl_seat_destroy(p); }
inline void End(wl_shm* p) { wl_shm_destroy(p); }
inline void End(wl_surface* p) { wl_surface_destroy(p); }
inline void End(wp_viewport* p) { wp_viewport_destroy(p); }
inline void End(wp_viewporter* p) { wp_viewporter_destroy(p); }
inline void End(xdg_popup* p) { xdg_popup_destroy(p); }
inline void End(xdg_surface* p) { xdg_surface_destroy(p); }
inline void End(xdg_toplevel* p) { xdg_toplevel_destroy(p); }
inline void End(xdg_wm_base* p) { xdg_wm_base_destroy(p); }
inline void End(zwlr_layer_shell_v1* p) { zwlr_layer_shell_v1_destroy(p); }
inline void End(zwlr_layer_surface_v1* p) { zwlr_layer_surface_v1_destroy(p); }
inline void End(zxdg_decoration_manager_v1* p) { zxdg_decoration_manager_v1_destroy(p); }
inline void End(zxdg_output_manager_v1* p) { zxdg_output_manager_v1_destroy(p); }
inline void End(zxdg_output_v1* p) { zxdg_output_v1_destroy(p); }
inline void End(zxdg_toplevel_decoration_v1* p) { zxdg_toplevel_decoration_v1_destroy(p); }

struct ProxyEnd {
  template <typename T>
  void operator()(T* p) const {
    // unique_ptr skips its deleter when it holds null, so no overload has to test for it.
    End(p);
  }
};

// Assigning through reset stores the new object first and ends the old one after.
template <typename T>
using Proxy = std::unique_ptr<T, ProxyEnd>;

}  // namespace pm::host::wayland
