// SPDX-License-Identifier: MIT
// Message box icons built from a few shapes, each a coverage function sampled 4 x 4 per pixel
// and painted over the last: a yellow warning triangle with "!", a red stop disc, a blue
// information disc with "i", a blue question disc with "?".
#include "icons.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace pm::dlg {
namespace {

// Image coordinates: x right, y down, pixel (x, y) covering [x, x+1) x [y, y+1).
using Shape = std::function<bool(double x, double y)>;

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kYellow = 0xFFFFD820;
constexpr uint32_t kRed = 0xFFD01818;
constexpr uint32_t kBlue = 0xFF2050C0;

uint32_t Over(uint32_t dst, uint32_t src, uint32_t cover /* 0..16 */) {
  if (cover == 0) return dst;
  const uint32_t sa = cover * 255 / 16;
  const uint32_t da = dst >> 24;
  const uint32_t oa = sa + da * (255 - sa) / 255;
  if (oa == 0) return 0;
  auto mix = [&](int shift) {
    const uint32_t s = (src >> shift) & 0xFF;
    const uint32_t d = (dst >> shift) & 0xFF;
    return ((s * sa + d * da * (255 - sa) / 255) / oa) & 0xFF;
  };
  return (oa << 24) | (mix(16) << 16) | (mix(8) << 8) | mix(0);
}

void Paint(IconImage& icon, const Shape& shape, uint32_t colour) {
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      uint32_t hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          if (shape(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4)) ++hits;
      uint32_t& p = icon.pixels[static_cast<size_t>(y) * kIconSize + x];
      p = Over(p, colour, hits);
    }
  }
}

Shape Circle(double cx, double cy, double r) {
  return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Shape Box(double x0, double y0, double x1, double y1) {
  return [=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

// Inside the triangle apex (16, 2), base corners (1, 30) and (31, 30), at least `inset` pixels
// from every edge.
Shape Triangle(double inset) {
  struct Edge {
    double ax, ay, bx, by;
  };
  static constexpr Edge kEdges[] = {{16, 2, 31, 30}, {31, 30, 1, 30}, {1, 30, 16, 2}};
  return [=](double x, double y) {
    for (const Edge& e : kEdges) {
      const double ex = e.bx - e.ax, ey = e.by - e.ay;
      // Distance to the edge's line, positive on the inner (clockwise) side.
      const double d = (ex * (y - e.ay) - ey * (x - e.ax)) / std::sqrt(ex * ex + ey * ey);
      if (d < inset) return false;
    }
    return true;
  };
}

// A vertical bar narrowing downwards, as the stroke of "!".
Shape Stroke(double cx, double top, double bottom, double wTop, double wBottom) {
  return [=](double x, double y) {
    if (y < top || y > bottom) return false;
    const double t = (y - top) / (bottom - top);
    const double half = (wTop + (wBottom - wTop) * t) / 2;
    return std::abs(x - cx) <= half;
  };
}

void QuestionMark(IconImage& icon, uint32_t colour) {
  // The hook: a ring's upper three quarters, then a short stem and the dot.
  Paint(
      icon,
      [](double x, double y) {
        const double dx = x - 16, dy = y - 12.5;
        const double d2 = dx * dx + dy * dy;
        if (d2 > 6.2 * 6.2 || d2 < 3.4 * 3.4) return false;
        return !(dx < 0 && dy > 0);  // open at the lower left
      },
      colour);
  Paint(icon, Box(14.6, 16.5, 17.4, 21.5), colour);
  Paint(icon, Circle(16, 25, 1.9), colour);
}

}  // namespace

IconImage MessageIcon(uint32_t mbStyle) {
  IconImage icon;
  const uint32_t kind = mbStyle & 0x00F0;
  if (kind == 0) return icon;
  icon.pixels.assign(static_cast<size_t>(kIconSize) * kIconSize, 0);
  switch (kind) {
    case 0x0020:  // MB_ICONEXCLAMATION (also MB_WARNING)
      Paint(icon, Triangle(0), kBlack);
      Paint(icon, Triangle(1.6), kYellow);
      Paint(icon, Stroke(16, 11, 22, 3.6, 2.2), kBlack);
      Paint(icon, Circle(16, 25.6, 1.8), kBlack);
      break;
    case 0x0040:  // MB_ICONHAND (MB_ERROR)
      Paint(icon, Circle(16, 16, 15), kBlack);
      Paint(icon, Circle(16, 16, 14), kRed);
      Paint(icon, Box(7, 14, 25, 18), kWhite);
      break;
    case 0x0010:  // MB_ICONQUESTION
      Paint(icon, Circle(16, 16, 15), kBlack);
      Paint(icon, Circle(16, 16, 14), kBlue);
      QuestionMark(icon, kWhite);
      break;
    default:  // MB_ICONASTERISK (MB_INFORMATION) and anything else
      Paint(icon, Circle(16, 16, 15), kBlack);
      Paint(icon, Circle(16, 16, 14), kBlue);
      Paint(icon, Circle(16, 9, 2.2), kWhite);
      Paint(icon, Box(14.2, 13, 17.8, 25), kWhite);
      break;
  }
  return icon;
}

}  // namespace pm::dlg
