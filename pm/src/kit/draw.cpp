// SPDX-License-Identifier: MIT
// The kit's drawing on the presentation space's surface. Rectangles go through WinFillRect;
// discs are coverage masks computed here by 4 x 4 supersampling.
#include "kit/kit.h"

#include <vector>

#include "core/internal.h"
#include "pm/pm.h"

namespace pm::kit {
namespace {

// The surface clipped for drawing and the window's origin on it, or null.
host::Surface* Ready(HPS hps, host::Point& origin) {
  core::Context* c = core::Ctx();
  core::PaintSpace* ps = c ? c->spaces.Get(hps) : nullptr;
  if (!ps || !ps->surface || ps->clip.Empty()) return nullptr;
  origin = ps->origin;
  ps->surface->SetClip({ps->clip.x + origin.x, ps->clip.y + origin.y, ps->clip.cx, ps->clip.cy});
  return ps->surface;
}

}  // namespace

Box Bounds(HWND hwnd) {
  RECTL r{};
  WinQueryWindowRect(hwnd, &r);
  return BoxOf(r);
}

void Fill(HPS hps, const Box& r, LONG colour) {
  if (r.Empty()) return;
  const RECTL rc{r.x, r.y, r.x + r.cx, r.y + r.cy};
  WinFillRect(hps, &rc, colour);
}

void Outline(HPS hps, const Box& r, LONG colour, LONG t) {
  if (r.Empty()) return;
  Fill(hps, {r.x, r.y, r.cx, t}, colour);
  Fill(hps, {r.x, r.y + r.cy - t, r.cx, t}, colour);
  Fill(hps, {r.x, r.y + t, t, r.cy - 2 * t}, colour);
  Fill(hps, {r.x + r.cx - t, r.y + t, t, r.cy - 2 * t}, colour);
}

void Edges(HPS hps, const Box& r, LONG upperLeft, LONG lowerRight) {
  if (r.Empty()) return;
  Fill(hps, {r.x, r.y + r.cy - 1, r.cx, 1}, upperLeft);
  Fill(hps, {r.x, r.y, 1, r.cy - 1}, upperLeft);
  Fill(hps, {r.x + 1, r.y, r.cx - 1, 1}, lowerRight);
  Fill(hps, {r.x + r.cx - 1, r.y + 1, 1, r.cy - 2}, lowerRight);
}

void DottedOutline(HPS hps, const Box& r, LONG colour) {
  if (r.Empty()) return;
  for (int32_t x = r.x; x < r.x + r.cx; x += 2) {
    Fill(hps, {x, r.y, 1, 1}, colour);
    Fill(hps, {x, r.y + r.cy - 1, 1, 1}, colour);
  }
  for (int32_t y = r.y + 2; y < r.y + r.cy - 1; y += 2) {
    Fill(hps, {r.x, y, 1, 1}, colour);
    Fill(hps, {r.x + r.cx - 1, y, 1, 1}, colour);
  }
}

void Disc(HPS hps, double cx, double cy, double radius, LONG colour) {
  host::Point origin;
  host::Surface* s = Ready(hps, origin);
  if (!s || radius <= 0) return;
  const int32_t x0 = static_cast<int32_t>(cx - radius) - 1;
  const int32_t y0 = static_cast<int32_t>(cy - radius) - 1;
  const int32_t n = static_cast<int32_t>(2 * radius) + 3;
  std::vector<uint8_t> alpha(static_cast<size_t>(n) * n);
  const double r2 = radius * radius;
  for (int32_t row = 0; row < n; ++row) {
    const int32_t py = y0 + (n - 1 - row);  // rows top to bottom
    for (int32_t col = 0; col < n; ++col) {
      const int32_t px = x0 + col;
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          const double dx = px + (sx + 0.5) / 4 - cx;
          const double dy = py + (sy + 0.5) / 4 - cy;
          if (dx * dx + dy * dy <= r2) ++hits;
        }
      }
      alpha[static_cast<size_t>(row) * n + col] = static_cast<uint8_t>(hits * 255 / 16);
    }
  }
  s->DrawMask({x0 + origin.x, y0 + origin.y}, {n, n, alpha}, core::ColourOf(colour));
}

void Picture(HPS hps, POINTL at, const Image& image) {
  host::Point origin;
  host::Surface* s = Ready(hps, origin);
  if (!s || image.cx <= 0 || image.cy <= 0) return;
  s->DrawImage({at.x + origin.x, at.y + origin.y}, {image.cx, image.cy, image.argb});
}

}  // namespace pm::kit
