// SPDX-License-Identifier: MIT
// wl_output and zxdg_output_v1 listeners: one Output per announced output.
#include "host/wayland/wl_outputs.h"

#include <algorithm>

namespace pm::host::wayland {
namespace {

void OnGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t,
                const char*, const char*, int32_t) {
  auto* o = static_cast<Output*>(data);
  o->x = x, o->y = y;
}

void OnMode(void* data, wl_output*, uint32_t flags, int32_t cx, int32_t cy, int32_t) {
  auto* o = static_cast<Output*>(data);
  // An output may list several modes; only the current one gives its size.
  if (flags & WL_OUTPUT_MODE_CURRENT) o->modeCx = cx, o->modeCy = cy;
}

// The compositor repeats its news whenever it arranges the output (a panel or one of our layer
// surfaces mapped): only a new place or size is a change.
void OnDone(void* data, wl_output*) {
  auto* o = static_cast<Output*>(data);
  o->done = true;
  // `told` is compared with the finished layout, not with single events, so a half-told change is
  // not published.
  const Rect now = o->Layout();
  if (now == o->told) return;
  o->told = now;
  o->list->Changed();
}

void OnScale(void* data, wl_output*, int32_t factor) {
  // Layout divides by the scale, so it must not be 0.
  static_cast<Output*>(data)->scale = factor > 0 ? factor : 1;
}

void OnName(void*, wl_output*, const char*) {}
void OnDescription(void*, wl_output*, const char*) {}

constexpr wl_output_listener kOutputListener = {OnGeometry, OnMode, OnDone,
                                                OnScale,    OnName, OnDescription};

void OnLogicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
  auto* o = static_cast<Output*>(data);
  o->lx = x, o->ly = y, o->logical = true;
}

void OnLogicalSize(void* data, zxdg_output_v1*, int32_t cx, int32_t cy) {
  auto* o = static_cast<Output*>(data);
  o->lcx = cx, o->lcy = cy, o->logical = true;
}

// Version 3 of xdg-output ends its news with wl_output.done; older ones with their own.
void OnXdgDone(void* data, zxdg_output_v1* x) {
  if (zxdg_output_v1_get_version(x) < 3) OnDone(data, nullptr);
}

void OnXdgName(void*, zxdg_output_v1*, const char*) {}
void OnXdgDescription(void*, zxdg_output_v1*, const char*) {}

constexpr zxdg_output_v1_listener kXdgOutputListener = {OnLogicalPosition, OnLogicalSize, OnXdgDone,
                                                        OnXdgName, OnXdgDescription};

void WatchXdg(Output& o, zxdg_output_manager_v1* manager) {
  // Add and WatchLogical both come here, in whichever order the globals were announced: without a
  // manager the output waits, and one that has its xdg-output is not given a second.
  if (!manager || o.xdg) return;
  o.xdg.reset(zxdg_output_manager_v1_get_xdg_output(manager, o.output));
  zxdg_output_v1_add_listener(o.xdg.get(), &kXdgOutputListener, &o);
}

}  // namespace

Output::~Output() {
  // The xdg-output was made from the wl_output and goes before it.
  xdg.reset();
  if (!output) return;
  if (version >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
    wl_output_release(output);
  } else {
    wl_output_destroy(output);
  }
}

Rect Output::Layout() const {
  if (!done) return {};
  if (logical && lcx > 0 && lcy > 0) return {lx, ly, lcx, lcy};
  // A 3840 x 2160 mode at scale 2 is 1920 x 1080 in the layout.
  return {x, y, modeCx / scale, modeCy / scale};
}

void Outputs::Add(wl_registry* registry, uint32_t name, uint32_t version,
                  zxdg_output_manager_v1* manager) {
  auto o = std::make_unique<Output>();
  o->name = name;
  // The listener has handlers for events up to version 4 (name, description); binding higher could
  // bring events it has no entry for.
  o->version = std::min(version, 4u);
  o->list = this;
  o->output =
      static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, o->version));
  wl_output_add_listener(o->output, &kOutputListener, o.get());
  WatchXdg(*o, manager);
  outputs_.push_back(std::move(o));
}

void Outputs::Remove(uint32_t name) {
  const auto before = outputs_.size();
  // A name that is no output's erases nothing and is not reported as a change.
  std::erase_if(outputs_, [name](const auto& o) { return o->name == name; });
  if (outputs_.size() != before) Changed();
}

void Outputs::WatchLogical(zxdg_output_manager_v1* manager) {
  for (auto& o : outputs_) WatchXdg(*o, manager);
}

void Outputs::Changed() {
  changed = true;
  // InPm fills this again on demand; spans it returned earlier are no longer valid.
  pm_.clear();
}

const Output* Outputs::Find(const wl_output* wo) const {
  for (const auto& o : outputs_)
    if (o->output == wo) return o.get();
  return nullptr;
}

Rect Outputs::Desktop() const {
  bool any = false;
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (const auto& o : outputs_) {
    const Rect r = o->Layout();
    if (r.Empty()) continue;
    if (!any) {
      // The first known output starts the box. Starting from 0, 0 would stretch the desktop to the
      // origin when the layout begins elsewhere.
      x0 = r.x, y0 = r.y, x1 = r.x + r.cx, y1 = r.y + r.cy, any = true;
      continue;
    }
    x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
    x1 = std::max(x1, r.x + r.cx), y1 = std::max(y1, r.y + r.cy);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Point Outputs::ToPm(int32_t x, int32_t y) const {
  const Rect d = Desktop();
  // The -1 is for a pixel's position: on a desktop 1080 high, the top row 0 becomes 1079 and the
  // bottom row 1079 becomes 0.
  return {x - d.x, d.cy - 1 - (y - d.y)};
}

std::span<const Rect> Outputs::InPm() {
  if (!pm_.empty()) return pm_;
  const Rect d = Desktop();
  for (const auto& o : outputs_) {
    const Rect r = o->Layout();
    if (r.Empty()) continue;
    // A rectangle is placed by its lower edge, so its height comes off instead of 1: beside a 1920
    // x 1080 output at 0, 0, one of 1280 x 1024 at 1920, 0 lies at 1920, 56.
    pm_.push_back({r.x - d.x, d.cy - (r.y - d.y) - r.cy, r.cx, r.cy});
  }
  // With no output known the caller still gets one rectangle, 1 x 1, never an empty span.
  if (pm_.empty()) pm_.push_back({0, 0, std::max(d.cx, 1), std::max(d.cy, 1)});
  return pm_;
}

}  // namespace pm::host::wayland
