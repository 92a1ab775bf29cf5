// SPDX-License-Identifier: MIT
#include "wayland/inhibitor.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstring>

#include "idle-inhibit-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace wltest {

// Opens a small grey toplevel on its own Wayland connection and keeps an idle inhibitor on its
// surface until the object goes. Open collects the globals in one round trip through OnGlobal,
// waits for the first configure, and only then attaches a buffer and asks for the inhibitor. The
// proxies sit in this struct, which the registry and xdg_surface listeners get as their data
// pointer. The destructor releases whichever proxies were made, so an Open that fails halfway
// cleans up by the same path.
struct InhibitorWindow::Objects {
  wl_display* display = nullptr;
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  xdg_wm_base* wmBase = nullptr;
  zwp_idle_inhibit_manager_v1* inhibits = nullptr;
  wl_surface* surface = nullptr;
  xdg_surface* xdg = nullptr;
  xdg_toplevel* toplevel = nullptr;
  wl_buffer* buffer = nullptr;
  zwp_idle_inhibitor_v1* inhibitor = nullptr;
  bool configured = false;
};

namespace {

// The window's width and height in pixels; at 4 bytes a pixel a row is 800 bytes and the whole
// buffer 160000.
constexpr int kSide = 200;

// Runs during Open's first round trip, once for each global announced. An interface the compositor
// does not announce leaves its pointer null, which Open checks afterwards.
void OnGlobal(void* data, wl_registry* r, uint32_t name, const char* iface, uint32_t) {
  auto& o = *static_cast<InhibitorWindow::Objects*>(data);
  auto is = [iface](const wl_interface& i) { return std::strcmp(iface, i.name) == 0; };
  // Version 4 is the first whose surfaces accept wl_surface_damage_buffer, which Open uses.
  if (is(wl_compositor_interface))
    o.compositor =
        static_cast<wl_compositor*>(wl_registry_bind(r, name, &wl_compositor_interface, 4));
  else if (is(wl_shm_interface))
    o.shm = static_cast<wl_shm*>(wl_registry_bind(r, name, &wl_shm_interface, 1));
  else if (is(xdg_wm_base_interface))
    o.wmBase = static_cast<xdg_wm_base*>(wl_registry_bind(r, name, &xdg_wm_base_interface, 1));
  else if (is(zwp_idle_inhibit_manager_v1_interface))
    o.inhibits = static_cast<zwp_idle_inhibit_manager_v1*>(
        wl_registry_bind(r, name, &zwp_idle_inhibit_manager_v1_interface, 1));
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
constexpr wl_registry_listener kRegistry = {OnGlobal, OnGlobalRemove};

// A client that leaves pings unanswered may be treated as hung.
void OnPing(void*, xdg_wm_base* b, uint32_t serial) { xdg_wm_base_pong(b, serial); }
constexpr xdg_wm_base_listener kWmBase = {OnPing};

// The acknowledgement has to precede the commit that brings the first buffer; the flag then lets
// Open's dispatch loop end.
void OnConfigure(void* data, xdg_surface* x, uint32_t serial) {
  xdg_surface_ack_configure(x, serial);
  static_cast<InhibitorWindow::Objects*>(data)->configured = true;
}
constexpr xdg_surface_listener kXdgSurface = {OnConfigure};

wl_buffer* Grey(wl_shm* shm) {
  const int bytes = kSide * kSide * 4;
  const int fd = memfd_create("inhibitor", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, bytes) != 0) return nullptr;
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) return nullptr;
  // Every byte is 0x80, so each XRGB8888 pixel has red, green and blue at 128, a mid grey; the X
  // byte is ignored.
  std::memset(p, 0x80, bytes);
  // Only this process's view goes: the memory itself stays alive through the descriptor the pool
  // is made from.
  munmap(p, bytes);
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, bytes);
  wl_buffer* b =
      wl_shm_pool_create_buffer(pool, 0, kSide, kSide, kSide * 4, WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory in use on the compositor's side, so neither the pool object
  // nor the descriptor is needed any longer.
  wl_shm_pool_destroy(pool);
  close(fd);
  return b;
}

}  // namespace

std::unique_ptr<InhibitorWindow> InhibitorWindow::Open(std::string& error) {
  std::unique_ptr<InhibitorWindow> w(new InhibitorWindow);
  w->o_ = std::make_unique<Objects>();
  Objects& o = *w->o_;
  o.display = wl_display_connect(nullptr);
  if (o.display == nullptr) {
    error = "cannot connect to the compositor";
    return nullptr;
  }
  wl_registry* registry = wl_display_get_registry(o.display);
  wl_registry_add_listener(registry, &kRegistry, &o);
  wl_display_roundtrip(o.display);
  wl_registry_destroy(registry);
  if (!o.compositor || !o.shm || !o.wmBase || !o.inhibits) {
    error = "the compositor lacks what a window with an idle inhibitor needs";
    return nullptr;
  }
  xdg_wm_base_add_listener(o.wmBase, &kWmBase, nullptr);
  o.surface = wl_compositor_create_surface(o.compositor);
  o.xdg = xdg_wm_base_get_xdg_surface(o.wmBase, o.surface);
  xdg_surface_add_listener(o.xdg, &kXdgSurface, &o);
  o.toplevel = xdg_surface_get_toplevel(o.xdg);
  xdg_toplevel_set_title(o.toplevel, "film");
  // xdg-shell wants a first commit without a buffer, which the compositor answers with a
  // configure; attaching a buffer before that is a protocol error.
  wl_surface_commit(o.surface);
  // Dispatch blocks for events and turns negative when the connection fails, which ends the wait
  // too.
  while (!o.configured && wl_display_dispatch(o.display) >= 0) {
  }
  o.buffer = Grey(o.shm);
  if (o.buffer == nullptr) {
    error = "no memory for the window's buffer";
    return nullptr;
  }
  wl_surface_attach(o.surface, o.buffer, 0, 0);
  wl_surface_damage_buffer(o.surface, 0, 0, kSide, kSide);
  o.inhibitor = zwp_idle_inhibit_manager_v1_create_inhibitor(o.inhibits, o.surface);
  wl_surface_commit(o.surface);
  // By the time this returns the compositor has processed the inhibitor request and the commit
  // above.
  wl_display_roundtrip(o.display);
  return w;
}

// The order matters: the toplevel goes before its xdg_surface, that before the wl_surface, and
// xdg_wm_base after the xdg_surface made from it. Disconnecting comes last, as each destroy needs
// the connection.
InhibitorWindow::~InhibitorWindow() {
  if (!o_ || !o_->display) return;
  Objects& o = *o_;
  if (o.inhibitor) zwp_idle_inhibitor_v1_destroy(o.inhibitor);
  if (o.toplevel) xdg_toplevel_destroy(o.toplevel);
  if (o.xdg) xdg_surface_destroy(o.xdg);
  if (o.surface) wl_surface_destroy(o.surface);
  if (o.buffer) wl_buffer_destroy(o.buffer);
  if (o.inhibits) zwp_idle_inhibit_manager_v1_destroy(o.inhibits);
  if (o.wmBase) xdg_wm_base_destroy(o.wmBase);
  if (o.shm) wl_shm_destroy(o.shm);
  if (o.compositor) wl_compositor_destroy(o.compositor);
  wl_display_disconnect(o.display);
}

}  // namespace wltest
