// SPDX-License-Identifier: MIT
// The seat's pointer over our surfaces: moves and buttons to the window under it, in its PM
// content coordinates, and the tick's pointer position, which only our surfaces can give. Over
// a cover the pointer is hidden; over a frame it shows the program's pointer, or an arrow of
// the host's own (a Wayland client has no default one).
#include <linux/input-event-codes.h>

#include <algorithm>
#include <array>

#include "host/wayland/wl_host.h"
#include "host/keysyms/keysyms.h"

namespace pm::host::wayland {
namespace {

WaylandHost& HostOf(void* data) { return *static_cast<WaylandHost*>(data); }

void OnEnter(void* data, wl_pointer*, uint32_t serial, wl_surface* s, wl_fixed_t x, wl_fixed_t y) {
  HostOf(data).PointerEnter(s, serial, wl_fixed_to_double(x), wl_fixed_to_double(y));
}
void OnLeave(void* data, wl_pointer*, uint32_t, wl_surface* s) { HostOf(data).PointerLeave(s); }
void OnMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
  HostOf(data).PointerMotion(wl_fixed_to_double(x), wl_fixed_to_double(y));
}
void OnButton(void* data, wl_pointer*, uint32_t serial, uint32_t, uint32_t button, uint32_t state) {
  HostOf(data).PointerButton(serial, button, state == WL_POINTER_BUTTON_STATE_PRESSED);
}
void OnAxis(void* data, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) { HostOf(data).PointerAxis(); }
void OnFrame(void*, wl_pointer*) {}
void OnAxisSource(void*, wl_pointer*, uint32_t) {}
void OnAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void OnAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
void OnAxisValue120(void*, wl_pointer*, uint32_t, int32_t) {}

// X's button numbers, which the key table's mapping speaks: 1 left, 2 middle, 3 right.
unsigned XButton(uint32_t evdev) {
  switch (evdev) {
    case BTN_LEFT:
      return 1;
    case BTN_MIDDLE:
      return 2;
    case BTN_RIGHT:
      return 3;
    default:
      return 8;  // a further button: the key table's other-button entry
  }
}

// The host's arrow: 11 x 17, '#' black, '.' white, the hot spot at its tip.
constexpr std::array<const char*, 17> kArrow = {
    "#          ", "##         ", "#.#        ", "#..#       ", "#...#      ", "#....#     ",
    "#.....#    ", "#......#   ", "#.......#  ", "#........# ", "#.....#####", "#..#..#    ",
    "#.# #..#   ", "##  #..#   ", "#    #..#  ", "     #..#  ", "      ##   "};

}  // namespace

const wl_pointer_listener kPointerListener = {
    OnEnter, OnLeave,      OnMotion,   OnButton,       OnAxis,
    OnFrame, OnAxisSource, OnAxisStop, OnAxisDiscrete, OnAxisValue120};

SurfaceTag* WaylandHost::TagOf(wl_surface* s) const {
  // Every surface the seat names is one of ours but the pointer's own image, which it never
  // names; one destroyed meanwhile comes as null.
  return s ? static_cast<SurfaceTag*>(wl_surface_get_user_data(s)) : nullptr;
}

void WaylandHost::PointerEnter(wl_surface* s, uint32_t serial, double x, double y) {
  pointerOn_ = TagOf(s);
  pointerSerial_ = serial;
  if (pointerOn_ == nullptr) return;
  // Nothing to see on a cover, nor on a corner over it (made again as outputs change).
  if (pointerOn_->role == Role::CoverPiece) {
    // A cover that comes under a resting pointer is no move of it: where the pointer is over a
    // toplevel is known only within the window (the compositor keeps its place), so the place
    // the cover tells would differ from the last one without the pointer having moved. Its
    // next motion is one.
    wl_pointer_set_cursor(pointer_.get(), serial, nullptr, 0, 0);
    return;
  }
  if (pointerOn_->role == Role::Corner && CoverShown()) {
    wl_pointer_set_cursor(pointer_.get(), serial, nullptr, 0, 0);
  } else if (pointerOn_->role == Role::Window) {
    if (const HostWindow* hw = Find(pointerOn_->window)) {
      if (hw->kind == WindowKind::Frame) lastFrame_ = pointerOn_->window;
      ApplyCursor(*hw);
    }
  }
  PointerMotion(x, y);
  // The pointer came into a corner: the tick looks now, as on a request of the desktop's, not a
  // second later (only the corner's surface tells it; nothing is sampled between ticks here).
  if (pointerOn_->role == Role::Corner && !CoverShown()) {
    Queue([](HostEvents& sink) { sink.DesktopAsked(); });
  }
}

void WaylandHost::PointerLeave(wl_surface* s) {
  SurfaceTag* tag = TagOf(s);
  if (tag != pointerOn_ && tag != nullptr) return;
  if (pointerOn_ && pointerOn_->role != Role::CoverPiece) Park();
  pointerOn_ = nullptr;
}

void WaylandHost::PointerMotion(double x, double y) {
  if (pointerOn_ == nullptr) return;
  SawInput();
  const Point local{static_cast<int32_t>(x), static_cast<int32_t>(y)};
  pointerLocal_ = local;
  if (pointerOn_->role != Role::Window) {
    pointerPm_ = outputs_.ToPm(pointerOn_->global.x + local.x, pointerOn_->global.y + local.y);
    if (pointerOn_->role == Role::CoverPiece) {
      const WindowId id = pointerOn_->window;
      const Point at = pointerPm_;  // a cover's content is the whole desktop
      Queue([id, at](HostEvents& sink) { sink.PointerMoved(id, at); });
    }
    return;
  }
  const HostWindow* hw = Find(pointerOn_->window);
  if (hw == nullptr) return;
  const WindowId id = pointerOn_->window;
  const Point at{local.x, hw->content.cy() - 1 - local.y};
  pointerPm_ = {hw->outer.x + hw->insets.left + at.x, hw->outer.y + hw->insets.bottom + at.y};
  Park();
  Queue([id, at](HostEvents& sink) { sink.PointerMoved(id, at); });
}

void WaylandHost::PointerButton(uint32_t serial, uint32_t button, bool down) {
  SawInput();
  if (down) inputSerial_ = serial;
  const unsigned xb = XButton(button);
  buttonsDown_.set(xb, down);
  if (pointerOn_ == nullptr || pointerOn_->role == Role::Corner) return;
  if (down && pointerOn_->role == Role::CoverPiece) latchedButtons_.set(xb);
  const int b = keysyms::PmButton(xb);
  if (b == 0) return;
  const WindowId id = pointerOn_->window;
  Point at = pointerPm_;
  if (pointerOn_->role == Role::Window) {
    const HostWindow* hw = Find(id);
    if (hw == nullptr) return;
    at = {pointerLocal_.x, hw->content.cy() - 1 - pointerLocal_.y};
  }
  Queue([id, b, down, at](HostEvents& sink) { sink.Button(id, b, down, at); });
}

// A wheel turn on a cover is a press of X's wheel button for the next key-table read, as on
// X11: it ends a blanking that the compositor's idle notification does not.
void WaylandHost::PointerAxis() {
  SawInput();
  if (pointerOn_ && pointerOn_->role == Role::CoverPiece) latchedButtons_.set(4);
}

void WaylandHost::Park() {
  // Out of every corner surface, towards the middle of its output: the pointer is not there.
  for (const auto& c : corners_) {
    const Point lo = outputs_.ToPm(c->tag.global.x, c->tag.global.y + c->tag.global.cy - 1);
    const Rect r{lo.x, lo.y, c->tag.global.cx, c->tag.global.cy};
    const bool inside = pointerPm_.x >= r.x && pointerPm_.x < r.x + r.cx && pointerPm_.y >= r.y &&
                        pointerPm_.y < r.y + r.cy;
    if (!inside) continue;
    const Rect d = outputs_.Desktop();
    const bool right = r.x + r.cx / 2 > d.cx / 2;
    const bool top = r.y + r.cy / 2 > d.cy / 2;
    pointerPm_ = {right ? r.x - 1 : r.x + r.cx, top ? r.y - 1 : r.y + r.cy};
  }
}

void WaylandHost::ApplyCursor(const HostWindow& hw) {
  if (!pointer_ || !g_.compositor) return;
  std::vector<Argb> arrow;
  Size size = hw.cursorSize;
  Point hot = hw.hotSpot;
  const Argb* pixels = hw.cursor.data();
  if (hw.cursor.empty()) {
    size = {11, static_cast<int32_t>(kArrow.size())};
    hot = {0, size.cy - 1};
    for (const char* row : kArrow)
      for (int i = 0; i < size.cx; ++i)
        arrow.push_back(row[i] == '#' ? 0xFF000000 : row[i] == '.' ? 0xFFFFFFFF : 0);
    pixels = arrow.data();
  }
  if (!cursorSurface_) cursorSurface_.reset(wl_compositor_create_surface(g_.compositor.get()));
  cursorBuffer_ = ShmBuffer::Make(g_.shm.get(), size.cx, size.cy);
  if (!cursorBuffer_) return;
  std::copy(pixels, pixels + static_cast<size_t>(size.cx) * size.cy,
            cursorBuffer_->pixels().begin());
  // The compositor blends premultiplied colours.
  for (Argb& p : cursorBuffer_->pixels()) {
    const uint32_t a = p >> 24;
    auto ch = [&](int shift) { return (((p >> shift) & 0xFF) * a / 255) << shift; };
    p = (a << 24) | ch(16) | ch(8) | ch(0);
  }
  wl_surface_attach(cursorSurface_.get(), cursorBuffer_->buffer(), 0, 0);
  wl_surface_damage_buffer(cursorSurface_.get(), 0, 0, size.cx, size.cy);
  wl_surface_commit(cursorSurface_.get());
  const int32_t hx = std::clamp(hot.x, 0, size.cx - 1);
  const int32_t hy = std::clamp(size.cy - 1 - hot.y, 0, size.cy - 1);
  wl_pointer_set_cursor(pointer_.get(), pointerSerial_, cursorSurface_.get(), hx, hy);
}

}  // namespace pm::host::wayland
