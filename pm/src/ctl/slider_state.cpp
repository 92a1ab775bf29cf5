// SPDX-License-Identifier: MIT
// What the slider's files share: the layout of the window as it is now, arm moves and the
// owner's notifications.
#include <algorithm>

#include "kit/kit.h"
#include "slider_state.h"

namespace pm::ctl {

SliderLayout Settle(HWND hwnd, SliderState& s) {
  const ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
  const kit::Box b = kit::Bounds(hwnd);
  SliderSpec spec;
  spec.style = style;
  spec.cx = b.cx;
  spec.cy = b.cy;
  spec.increments = s.increments;
  spec.spacing = s.spacing;
  for (uint16_t t : s.ticks) spec.tickLength = std::max<int32_t>(spec.tickLength, t);
  // Labels take the font's height across a horizontal shaft, the widest label beside a
  // vertical one. (The layout is settled at every query: the font is looked up once.)
  const bool vertical = (style & SLS_VERTICAL) != 0;
  const int32_t height = vertical ? 0 : kit::Metrics(hwnd).height;
  for (const std::string& text : s.texts) {
    if (text.empty()) continue;
    const int32_t breadth = vertical ? kit::TextWidth(hwnd, text) : height;
    spec.textBreadth = std::max(spec.textBreadth, breadth);
  }
  spec.shaftBreadth = s.shaftBreadth;
  spec.armLength = s.armLength;
  spec.armBreadth = s.armBreadth;
  spec.shaftX = s.shaftX;
  spec.shaftY = s.shaftY;
  const SliderLayout l = LayOutSlider(spec);
  if (l.range != s.range) {
    s.arm = Rescale(s.arm, s.range, l.range);
    if (style & SLS_SNAPTOINCREMENT) s.arm = Snap(l, s.arm);
    s.range = l.range;
  }
  return l;
}

bool MoveArm(HWND hwnd, int32_t pixels, bool rest, int32_t from) {
  SliderState* s = kit::State<SliderState>(hwnd);
  if (!s) return false;
  if (s->arm != pixels) {
    s->arm = pixels;
    WinInvalidateRect(hwnd, nullptr, FALSE);
  }
  if (rest && pixels != from) NotifyOwner(hwnd, SLN_CHANGE, static_cast<ULONG>(pixels));
  return kit::State<SliderState>(hwnd) != nullptr;
}

void NotifyOwner(HWND hwnd, USHORT code, ULONG info) {
  const HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner) return;
  const USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
  WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(id, code), MPFROMLONG(info));
}

bool IsReadOnly(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE) & SLS_READONLY; }

}  // namespace pm::ctl
