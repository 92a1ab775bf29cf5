// SPDX-License-Identifier: MIT
// One registry listener: each global the host knows is bound by its interface name at the
// lower of the compositor's version and the one the host was written for.
#include "host/wayland/wl_registry.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pm::host::wayland {
namespace {

// Fills a Globals from the registry's announcements and says afterwards what is still absent.
// ListenToRegistry gives the Globals to libwayland as listener data; during dispatch OnGlobal
// matches interface names and stores the bound proxies there, while outputs go to the OutputWatch
// callbacks instead. Missing reads the same proxies, so its answer counts only once the
// announcements have been dispatched.
template <typename T>
T* Bind(wl_registry* r, uint32_t name, const wl_interface& iface, uint32_t offered,
        uint32_t wanted) {
  // Binding above the offered version is a protocol error: an offer of 6 with 4 wanted binds 4, an
  // offer of 1 binds 1.
  return static_cast<T*>(wl_registry_bind(r, name, &iface, std::min(offered, wanted)));
}

void OnGlobal(void* data, wl_registry* r, uint32_t name, const char* iface, uint32_t version) {
  Globals& g = *static_cast<Globals*>(data);
  auto is = [iface](const wl_interface& i) { return std::strcmp(iface, i.name) == 0; };
  if (is(wl_compositor_interface)) {
    g.compositor.reset(Bind<wl_compositor>(r, name, wl_compositor_interface, version, 4));
  } else if (is(wl_shm_interface)) {
    g.shm.reset(Bind<wl_shm>(r, name, wl_shm_interface, version, 1));
  } else if (is(wl_seat_interface)) {
    // A later seat must not replace the proxy, nor seatName, which has to stay the name of the
    // seat that is held.
    if (g.seat) return;  // the first seat is the user's
    g.seat.reset(Bind<wl_seat>(r, name, wl_seat_interface, version, 5));
    g.seatName = name;
  } else if (is(xdg_wm_base_interface)) {
    g.wmBase.reset(Bind<xdg_wm_base>(r, name, xdg_wm_base_interface, version, 2));
  } else if (is(zwlr_layer_shell_v1_interface)) {
    g.layerShell.reset(
        Bind<zwlr_layer_shell_v1>(r, name, zwlr_layer_shell_v1_interface, version, 3));
  } else if (is(zxdg_decoration_manager_v1_interface)) {
    g.decorations.reset(Bind<zxdg_decoration_manager_v1>(
        r, name, zxdg_decoration_manager_v1_interface, version, 1));
  } else if (is(wp_viewporter_interface)) {
    g.viewporter.reset(Bind<wp_viewporter>(r, name, wp_viewporter_interface, version, 1));
  } else if (is(zxdg_output_manager_v1_interface)) {
    g.xdgOutputs.reset(
        Bind<zxdg_output_manager_v1>(r, name, zxdg_output_manager_v1_interface, version, 3));
  } else if (is(ext_idle_notifier_v1_interface)) {
    g.idleNotifier.reset(
        Bind<ext_idle_notifier_v1>(r, name, ext_idle_notifier_v1_interface, version, 1));
  } else if (is(org_kde_kwin_idle_interface)) {
    g.kdeIdle.reset(Bind<org_kde_kwin_idle>(r, name, org_kde_kwin_idle_interface, version, 1));
  } else if (is(wl_output_interface)) {
    // Outputs are not bound here; the callback gets the registry, name and version to do so. An
    // empty std::function would throw when called.
    if (g.outputs.added) g.outputs.added(r, name, version);
  }
}

void OnGlobalRemove(void* data, wl_registry*, uint32_t name) {
  Globals& g = *static_cast<Globals*>(data);
  // Names of other globals arrive here too, so the callback has to cope with one it never added.
  // The proxies held in Globals stay as they are.
  if (g.outputs.removed) g.outputs.removed(name);
}

constexpr wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

}  // namespace

std::string Globals::Missing() const {
  std::vector<const char*> lacks;
  if (!compositor) lacks.push_back("a compositor (wl_compositor)");
  if (!shm) lacks.push_back("shared-memory buffers (wl_shm)");
  if (!seat) lacks.push_back("a seat (wl_seat) for the keyboard and pointer");
  if (!wmBase) lacks.push_back("windows (xdg_wm_base)");
  if (!layerShell) lacks.push_back("a layer shell (zwlr_layer_shell_v1) to cover the screen");
  // Either protocol is enough, so this is reported only when both are absent.
  if (!idleNotifier && !kdeIdle)
    lacks.push_back(
        "an idle protocol (ext_idle_notifier_v1 or org_kde_kwin_idle) to see the user's input");
  std::string text;
  for (size_t i = 0; i < lacks.size(); ++i) {
    // The last item is joined by " and ", earlier ones by a comma: with three, i = 1 gives ", "
    // and i = 2 gives " and ".
    if (i > 0) text += i + 1 == lacks.size() ? " and " : ", ";
    text += lacks[i];
  }
  return text;
}

void ListenToRegistry(wl_display* display, Globals& globals) {
  globals.registry.reset(wl_display_get_registry(display));
  // The listener is attached before any dispatch, since events reaching a proxy without one are
  // dropped.
  wl_registry_add_listener(globals.registry.get(), &kRegistryListener, &globals);
}

}  // namespace pm::host::wayland
