// SPDX-License-Identifier: MIT
// Painting of WC_SLIDER, pale grey like a dialog: ticks and labels along the primary scale, the
// shaft as a sunken groove, the step buttons as raised buttons with arrows that sink while held,
// and the arm as a raised button on the shaft with a black square in its middle while the
// slider has the focus. Ink turns dark grey when the slider is disabled.
#include <algorithm>

#include "kit/kit.h"
#include "slider_state.h"

namespace pm::ctl {
namespace {

using kit::Box;

Box BoxOf(const SliderRect& r) { return {r.x, r.y, r.cx, r.cy}; }

void PaintScale(HPS hps, HWND hwnd, const SliderState& s, const SliderLayout& l, LONG ink) {
  for (size_t n = 0; n < s.ticks.size(); ++n) {
    if (s.ticks[n] > 0)
      kit::Fill(hps, BoxOf(TickRect(l, static_cast<int32_t>(n), s.ticks[n])), ink);
  }
  const LONG height = kit::Metrics(hwnd).height;
  for (size_t n = 0; n < s.texts.size(); ++n) {
    const std::string& text = s.texts[n];
    if (text.empty()) continue;
    const SliderRect r = LabelRect(l, static_cast<int32_t>(n), kit::TextWidth(hwnd, text), height);
    kit::DrawText(hps, text, BoxOf(r).Rectl(), ink, CLR_PALEGRAY, DT_LEFT | DT_TOP);
  }
}

void PaintShaft(HPS hps, const SliderLayout& l) {
  const Box b = BoxOf(l.shaft);
  kit::Edges(hps, b, CLR_DARKGRAY, CLR_WHITE);
  const Box groove{b.x + 1, b.y + 1, b.cx - 2, b.cy - 2};
  kit::Edges(hps, groove, CLR_BLACK, CLR_PALEGRAY);
  kit::Fill(hps, {groove.x + 1, groove.y + 1, groove.cx - 2, groove.cy - 2}, CLR_DARKGRAY);
}

// A raised face inside a black border; `down` sinks it.
void PaintRaised(HPS hps, const Box& b, bool down) {
  kit::Fill(hps, b, CLR_PALEGRAY);
  kit::Outline(hps, b, CLR_BLACK);
  const Box face{b.x + 1, b.y + 1, b.cx - 2, b.cy - 2};
  if (down) {
    kit::Edges(hps, face, CLR_DARKGRAY, CLR_PALEGRAY);
    return;
  }
  kit::Edges(hps, face, CLR_WHITE, CLR_DARKGRAY);
  kit::Edges(hps, {face.x + 1, face.y + 1, face.cx - 2, face.cy - 2}, CLR_WHITE, CLR_DARKGRAY);
}

// A solid triangle pointing toward lower (`toHigher` false) or higher coordinates along the
// slider's axis, centred in `b`.
void PaintArrow(HPS hps, const Box& b, bool vertical, bool toHigher, bool down, LONG ink) {
  const LONG half = std::max<LONG>(1, std::min(b.cx, b.cy) / 4);  // rows either side of the tip
  const LONG x = b.x + b.cx / 2 + (down ? 1 : 0);
  const LONG y = b.y + b.cy / 2 - (down ? 1 : 0);
  const LONG mid = vertical ? y : x;
  const LONG across = vertical ? x : y;
  const LONG tip = toHigher ? mid + half / 2 : mid - half / 2;
  for (LONG i = 0; i <= half; ++i) {
    const LONG along = toHigher ? tip - i : tip + i;
    kit::Fill(
        hps, vertical ? Box{across - i, along, 2 * i + 1, 1} : Box{along, across - i, 1, 2 * i + 1},
        ink);
  }
}

void PaintButtons(HPS hps, const SliderState& s, const SliderLayout& l, LONG ink) {
  if (l.lowButton.cx <= 0) return;
  for (const SliderPart part : {SliderPart::LowButton, SliderPart::HighButton}) {
    const Box b = BoxOf(part == SliderPart::LowButton ? l.lowButton : l.highButton);
    const bool down = s.track == SliderTrack::Button && s.held == part && s.heldInside;
    PaintRaised(hps, b, down);
    PaintArrow(hps, b, l.vertical, part == SliderPart::HighButton, down, ink);
  }
}

void PaintArm(HPS hps, const SliderRect& arm, bool focused) {
  const Box b = BoxOf(arm);
  PaintRaised(hps, b, false);
  if (!focused) return;
  const LONG side = std::max<LONG>(1, std::min(b.cx, b.cy) / 3);
  kit::Fill(hps, {b.x + (b.cx - side) / 2, b.y + (b.cy - side) / 2, side, side}, CLR_BLACK);
}

}  // namespace

void PaintSlider(HWND hwnd, const SliderState& s, const SliderLayout& l) {
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  const LONG ink = kit::IsEnabledTree(hwnd) ? CLR_BLACK : CLR_DARKGRAY;
  kit::Fill(hps, kit::Bounds(hwnd), CLR_PALEGRAY);
  PaintScale(hps, hwnd, s, l, ink);
  PaintShaft(hps, l);
  PaintButtons(hps, s, l, ink);
  PaintArm(hps, ArmRect(l, s.arm), WinQueryFocus(HWND_DESKTOP) == hwnd);
  WinEndPaint(hps);
}

}  // namespace pm::ctl
