// SPDX-License-Identifier: MIT
// Host windows: their records, show and hide, titles, pointer images, and drawing. The core
// draws into a raster of the window's content (host/headless/raster.h: 0xAARRGGBB rows,
// WL_SHM_FORMAT_ARGB8888's layout); once the program's queue has nothing more to do, a window
// painted since is copied into a free shared-memory buffer and committed with its damage, at most
// one commit per frame the compositor shows: a paint that comes while one is on its way is
// committed when the frame callback says done.
#include <algorithm>
#include <cstring>

#include "host/wayland/wl_host.h"

namespace pm::host::wayland {
namespace {

// The decorations of the X11 tests' window manager (and of the headless host): the compositor
// draws its own around our surface, and the content keeps the size and layout it has there.
constexpr int32_t kBorder = 1;
constexpr int32_t kTitleHeight = 19;
constexpr int32_t kGripHeight = 4;

Insets InsetsFor(WindowKind kind, const Decor& d) {
  if (kind != WindowKind::Frame) return {};
  const bool title = d.titleBar || d.sysMenu || d.minButton || d.maxButton;
  const int32_t b = (title || d.sizeBorder || d.dlgBorder || d.border) ? kBorder : 0;
  return {b, b, b + (title ? kTitleHeight : 0), b + (d.sizeBorder ? kGripHeight : 0)};
}

void OnFrameCallback(void* data, wl_callback*, uint32_t) {
  auto* hw = static_cast<HostWindow*>(data);
  hw->tag.host->OnFrameDone(*hw);
}

constexpr wl_callback_listener kFrameListener = {OnFrameCallback};

}  // namespace

HostWindow* WaylandHost::Find(WindowId w) {
  auto it = windows_.find(w);
  return it == windows_.end() ? nullptr : it->second.get();
}

Size WaylandHost::ContentSize(const HostWindow& hw) const {
  return {std::max(1, hw.outer.cx - hw.insets.left - hw.insets.right),
          std::max(1, hw.outer.cy - hw.insets.top - hw.insets.bottom)};
}

WindowId WaylandHost::CreateWindow(const WindowSpec& spec) {
  if (lost_) return 0;
  const WindowId id = nextId_++;
  auto hw = std::make_unique<HostWindow>();
  hw->kind = spec.kind;
  hw->decor = spec.decor;
  hw->transientFor = spec.transientFor;
  hw->title = std::string(spec.title);
  hw->appId = spec.className.empty() ? "noctra" : std::string(spec.className);
  hw->outer = spec.outer;
  hw->insets = InsetsFor(spec.kind, spec.decor);
  hw->tag = {this, Role::Window, id, {}};
  // A cover shows its black pixel, whatever is drawn on it: it keeps no raster of the screen's
  // size (drawing on an empty raster does nothing).
  if (hw->kind != WindowKind::Cover) {
    const Size c = ContentSize(*hw);
    hw->content.Resize(c.cx, c.cy, 0xFF000000);
  }
  windows_.emplace(id, std::move(hw));
  return id;
}

void WaylandHost::DropRoles(HostWindow& hw) {
  if (pointerOn_ == &hw.tag) pointerOn_ = nullptr;
  if (keysOn_ == &hw.tag) keysOn_ = nullptr;
  for (auto& p : hw.pieces) {
    if (pointerOn_ == &p->tag) pointerOn_ = nullptr;
    if (keysOn_ == &p->tag) keysOn_ = nullptr;
  }
  hw.pieces.clear();
  hw.frame.reset();
  hw.popup.reset();
  hw.decoration.reset();
  hw.toplevel.reset();
  hw.xdg.reset();
  hw.surface.reset();
  hw.configured = false;
  hw.activated = false;
}

void WaylandHost::DestroyWindow(WindowId w) {
  HostWindow* hw = Find(w);
  if (hw == nullptr) return;
  DropRoles(*hw);
  if (lastFrame_ == w) lastFrame_ = 0;
  windows_.erase(w);
  if (display_) wl_display_flush(display_);
}

Insets WaylandHost::DecorInsets(WindowId w) {
  const HostWindow* hw = Find(w);
  return hw ? hw->insets : Insets{};
}

void WaylandHost::SetOuterRect(WindowId w, const Rect& outer) {
  HostWindow* hw = Find(w);
  if (hw == nullptr) return;
  if (hw->kind == WindowKind::Cover) return;  // always the whole desktop
  const Size before = ContentSize(*hw);
  const bool moved = !(hw->outer == outer);
  hw->outer = outer;
  const Size c = ContentSize(*hw);
  if (!(c == before)) {
    hw->content.Resize(c.cx, c.cy, 0xFF000000);
    if (hw->toplevel && !hw->decor.sizeBorder) {
      xdg_toplevel_set_min_size(hw->toplevel.get(), c.cx, c.cy);
      xdg_toplevel_set_max_size(hw->toplevel.get(), c.cx, c.cy);
    }
  }
  // A pull-down moves only by a new popup: the compositor places popups when they map.
  if (hw->kind == WindowKind::Popup && hw->popup && moved) {
    DropRoles(*hw);
    MapPopup(w, *hw);
  }
}

void WaylandHost::SetShowState(WindowId w, ShowState state) {
  HostWindow* hw = Find(w);
  if (hw == nullptr) return;
  if (hw->kind == WindowKind::Cover) {
    hw->state = ShowState::Maximized;
    return;
  }
  hw->state = state;
  if (!hw->toplevel) {
    hw->minimizeOnMap = state == ShowState::Minimized;
    return;
  }
  switch (state) {
    case ShowState::Minimized:
      xdg_toplevel_set_minimized(hw->toplevel.get());
      break;
    case ShowState::Maximized:
      xdg_toplevel_set_maximized(hw->toplevel.get());
      break;
    case ShowState::Normal:
      xdg_toplevel_unset_maximized(hw->toplevel.get());
      break;
  }
}

void WaylandHost::Show(WindowId w, bool visible) {
  HostWindow* hw = Find(w);
  if (hw == nullptr || hw->shown == visible) return;
  hw->shown = visible;
  if (!visible) {
    DropRoles(*hw);
    hw->reported = false;
  } else {
    switch (hw->kind) {
      case WindowKind::Frame:
        MapToplevel(w, *hw);
        break;
      case WindowKind::Popup:
        MapPopup(w, *hw);
        break;
      case WindowKind::Cover:
        MapCover(*hw);
        break;
    }
  }
  wl_display_flush(display_);
}

void WaylandHost::SetTitle(WindowId w, std::string_view title) {
  HostWindow* hw = Find(w);
  if (hw == nullptr) return;
  hw->title = std::string(title);
  if (hw->toplevel) xdg_toplevel_set_title(hw->toplevel.get(), hw->title.c_str());
}

// The compositor shows the desktop entry's icon, found by the app_id.
void WaylandHost::SetIcon(WindowId, const Image&) {}

// A client cannot take the keyboard on Wayland; the cover has it by its keyboard
// interactivity, and frames get it from the user.
void WaylandHost::Activate(WindowId) {}

// A disabled window's input is refused by the core.
void WaylandHost::SetEnabled(WindowId, bool) {}

void WaylandHost::SetCursor(WindowId w, const Image& image, Point hotSpot) {
  HostWindow* hw = Find(w);
  if (hw == nullptr) return;
  hw->cursor.assign(image.pixels.begin(), image.pixels.end());
  hw->cursorSize = {image.cx, image.cy};
  hw->hotSpot = hotSpot;
  if (pointerOn_ == &hw->tag) ApplyCursor(*hw);
}

Surface* WaylandHost::BeginPaint(WindowId w) {
  HostWindow* hw = Find(w);
  if (hw == nullptr) return nullptr;
  painting_.push_back(std::make_unique<headless::RasterSurface>(hw->content));
  return painting_.back().get();
}

void WaylandHost::EndPaint(WindowId w) {
  if (!painting_.empty()) painting_.pop_back();
  // Committed when the queue has nothing more to do (CommitPainted): a window whose paints
  // come in several messages (its background, then its children) shows them as one frame.
  if (HostWindow* hw = Find(w)) hw->dirty = true;
}

void WaylandHost::CommitPainted() {
  for (auto& [id, hw] : windows_) Commit(*hw);
}

void WaylandHost::Commit(HostWindow& hw) {
  // A cover shows its one black pixel, whatever was drawn.
  if (!hw.dirty || !hw.surface || !hw.configured || hw.frame || lost_) return;
  const int32_t cx = hw.content.cx(), cy = hw.content.cy();
  ShmBuffer* b = hw.buffers.Free(g_.shm.get(), cx, cy);
  if (b == nullptr) return;  // both on the screen: the frame callback tries again
  const auto& px = hw.content.pixels();
  std::copy(px.begin(), px.end(), b->pixels().begin());
  hw.dirty = false;
  b->busy = true;
  wl_surface_attach(hw.surface.get(), b->buffer(), 0, 0);
  wl_surface_damage_buffer(hw.surface.get(), 0, 0, cx, cy);
  hw.frame.reset(wl_surface_frame(hw.surface.get()));
  wl_callback_add_listener(hw.frame.get(), &kFrameListener, &hw);
  wl_surface_commit(hw.surface.get());
}

// The frame is on the screen: a paint that came meanwhile goes out now; with none, the buffers
// the compositor has released are given back, so an idle window keeps only its raster.
void WaylandHost::OnFrameDone(HostWindow& hw) {
  hw.frame.reset();
  if (hw.dirty) {
    Commit(hw);
  } else {
    hw.buffers.DropFree();
  }
}

void WaylandHost::Report(WindowId id, HostWindow& hw) {
  if (hw.reported && hw.reportedOuter == hw.outer && hw.reportedState == hw.state) return;
  hw.reported = true;
  hw.reportedOuter = hw.outer;
  hw.reportedState = hw.state;
  const Rect outer = hw.outer;
  const Insets in = hw.insets;
  const ShowState state = hw.state;
  const Size c = ContentSize(hw);
  Queue([id, outer, in, state, c](HostEvents& s) {
    s.Configured(id, outer, in, state);
    s.Exposed(id, {0, 0, c.cx, c.cy});
  });
}

}  // namespace pm::host::wayland
