// SPDX-License-Identifier: MIT
// Rectangle arithmetic and the mapping of a window to its host window's content coordinates.
#include <algorithm>

#include "core/internal.h"
#include "pm/pmwin.h"

namespace pm::core {

host::Rect Representable(const host::Rect& r) {
  constexpr int32_t kLimit = host::kCoordLimit;
  host::Rect out;
  out.cx = std::clamp(r.cx, 0, 2 * kLimit);
  out.cy = std::clamp(r.cy, 0, 2 * kLimit);
  out.x = std::clamp(r.x, -kLimit, kLimit - out.cx);
  out.y = std::clamp(r.y, -kLimit, kLimit - out.cy);
  return out;
}

host::Rect Intersect(const host::Rect& a, const host::Rect& b) {
  const int32_t x0 = std::max(a.x, b.x);
  const int32_t y0 = std::max(a.y, b.y);
  const int32_t x1 = std::min(a.x + a.cx, b.x + b.cx);
  const int32_t y1 = std::min(a.y + a.cy, b.y + b.cy);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

host::Rect Union(const host::Rect& a, const host::Rect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  const int32_t x0 = std::min(a.x, b.x);
  const int32_t y0 = std::min(a.y, b.y);
  const int32_t x1 = std::max(a.x + a.cx, b.x + b.cx);
  const int32_t y1 = std::max(a.y + a.cy, b.y + b.cy);
  return {x0, y0, x1 - x0, y1 - y0};
}

host::Point ContentOrigin(Context& c, const Window& w) {
  host::Point p;
  const Window* cur = &w;
  while (cur && cur->parent != HWND_DESKTOP && cur->self != HWND_DESKTOP) {
    p.x += cur->rect.x;
    p.y += cur->rect.y;
    cur = c.Find(cur->parent);
  }
  if (cur && cur->parent == HWND_DESKTOP) {
    p.x -= cur->insets.left;
    p.y -= cur->insets.bottom;
  }
  return p;
}

bool IsShowing(Context& c, const Window& w) {
  const Window* cur = &w;
  while (cur && cur->self != HWND_DESKTOP) {
    if (!(cur->style & WS_VISIBLE)) return false;
    cur = c.Find(cur->parent);
  }
  return cur != nullptr;
}

bool IsEnabledTree(Context& c, const Window& w) {
  const Window* cur = &w;
  while (cur && cur->self != HWND_DESKTOP) {
    if (cur->style & WS_DISABLED) return false;
    cur = c.Find(cur->parent);
  }
  return cur != nullptr;
}

void PlaceInZOrder(std::vector<HWND>& siblings, HWND hwnd, HWND behind) {
  auto it = siblings.end();
  if (behind == HWND_BOTTOM) {
    it = siblings.begin();
  } else if (behind != HWND_TOP && behind != NULLHANDLE) {
    auto found = std::find(siblings.begin(), siblings.end(), behind);
    if (found != siblings.end()) it = found;
  }
  siblings.insert(it, hwnd);
}

void SetFrameState(Window& frame, FrameState state, const host::Rect& normal) {
  if (frame.state == FrameState::Normal && state != FrameState::Normal) frame.restoreRect = normal;
  frame.state = state;
  frame.style &= ~(WS_MINIMIZED | WS_MAXIMIZED);
  if (state == FrameState::Minimized) frame.style |= WS_MINIMIZED;
  if (state == FrameState::Maximized) frame.style |= WS_MAXIMIZED;
}

void InvalidateTree(Context& c, Window& w, const host::Rect& area) {
  const host::Rect r = Intersect(area, Bounds(w));
  if (r.Empty() || !(w.style & WS_VISIBLE)) return;
  w.invalid = Union(w.invalid, r);
  // A window paints the whole of its invalid rectangle, which may be larger than this part (two
  // parts exposed apart), and over its children: each of them repaints all of that. The desktop
  // paints nothing and keeps what it gathers.
  const host::Rect spread = w.self == HWND_DESKTOP ? r : w.invalid;
  for (HWND h : w.children) {
    Window* child = c.windows.Get(h);
    if (!child) continue;
    host::Rect cr = Intersect(spread, child->rect);
    if (cr.Empty()) continue;
    cr.x -= child->rect.x;
    cr.y -= child->rect.y;
    InvalidateTree(c, *child, cr);
  }
}

}  // namespace pm::core
