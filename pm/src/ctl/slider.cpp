// SPDX-License-Identifier: MIT
// WC_SLIDER: a shaft with an arm standing on one of the increments of the primary scale, step
// buttons beside it, ticks and labels along it. The geometry and the meaning of clicks and keys
// are pure functions (slider_logic.h); this file turns messages into them and keeps the
// SliderState in the window words. The SLM_ messages are in slider_messages.cpp, painting in
// slider_paint.cpp.
//
// Input: the arm is dragged with the pointer captured and, with SLS_SNAPTOINCREMENT, snaps to
// the nearest increment on release; a click on the shaft steps one increment toward the
// pointer; a step button steps once and then repeats while held, on a timer of the slider's
// own; Left/Right (Down/Up) and Home/End work while it has the focus, other keys go to the
// owner. The owner hears SLN_SLIDERTRACK while the arm is dragged and SLN_CHANGE when it comes
// to rest elsewhere.
#include <cstring>

#include "controls.h"
#include "kit/kit.h"
#include "slider_state.h"

namespace pm::ctl {
namespace {

// The repeat timer: ids up to 0x7FFF are the application's.
constexpr ULONG kRepeatTimer = 0xFFFE;
constexpr ULONG kRepeatDelayMs = 400;
constexpr ULONG kRepeatMs = 100;

SliderState* Self(HWND hwnd) { return kit::State<SliderState>(hwnd); }

int32_t AlongOfPoint(const SliderLayout& l, MPARAM mp1) {
  const auto x = static_cast<SHORT>(SHORT1FROMMP(mp1));
  const auto y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  return l.vertical ? y : x;
}

MRESULT OnCreate(HWND hwnd, MPARAM mp1) {
  SliderState* s = kit::NewState<SliderState>(hwnd);
  if (!s) return MRFROMLONG(TRUE);  // the class reserved no room for the state
  SLDCDATA data{};
  if (const void* p = PVOIDFROMMP(mp1)) {
    // Its size word must hold the whole structure and stay within the bytes handed over.
    const std::optional<size_t> held = kit::ControlDataBytes(hwnd);
    ULONG cb = 0;
    if (!held || *held >= sizeof cb) std::memcpy(&cb, p, sizeof cb);
    if (cb < sizeof data || (held && cb > *held)) {
      kit::FreeState<SliderState>(hwnd);  // a refused WM_CREATE gets no WM_DESTROY
      return MRFROMLONG(TRUE);
    }
    std::memcpy(&data, p, sizeof data);
  }
  const bool scale2 = WinQueryWindowULong(hwnd, QWL_STYLE) & SLS_PRIMARYSCALE2;
  s->increments = scale2 ? data.usScale2Increments : data.usScale1Increments;
  s->spacing = scale2 ? data.usScale2Spacing : data.usScale1Spacing;
  const size_t count = s->increments ? s->increments : 1;
  s->ticks.assign(count, 0);
  s->texts.assign(count, {});
  Settle(hwnd, *s);
  return MRFROMLONG(FALSE);
}

void OnDestroy(HWND hwnd) {
  WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, kRepeatTimer);
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  kit::FreeState<SliderState>(hwnd);
}

// One increment toward `step` from the increment nearest the arm; the arm comes to rest.
void Step(HWND hwnd, const SliderLayout& l, int32_t step) {
  SliderState* s = Self(hwnd);
  if (!s || step == 0) return;
  const int32_t from = s->arm;
  MoveArm(hwnd, PixelsOfIncrement(l, IncrementAt(l, from) + step), true, from);
}

int32_t StepOfButton(const SliderLayout& l, SliderPart button) {
  return button == SliderPart::LowButton ? -l.dir : l.dir;
}

void ReleaseCapture(HWND hwnd) {
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
}

// The drag ends: the arm snaps and comes to rest.
void EndDrag(HWND hwnd) {
  SliderState* s = Self(hwnd);
  if (!s || s->track != SliderTrack::Arm) return;
  s->track = SliderTrack::None;
  ReleaseCapture(hwnd);
  const SliderLayout l = Settle(hwnd, *s);
  const bool snap = WinQueryWindowULong(hwnd, QWL_STYLE) & SLS_SNAPTOINCREMENT;
  MoveArm(hwnd, snap ? Snap(l, s->arm) : s->arm, true, s->restAt);
}

void EndHold(HWND hwnd) {
  SliderState* s = Self(hwnd);
  if (!s || s->track != SliderTrack::Button) return;
  s->track = SliderTrack::None;
  s->held = SliderPart::None;
  WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, kRepeatTimer);
  ReleaseCapture(hwnd);
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

MRESULT OnButtonDown(HWND hwnd, MPARAM mp1) {
  if (IsReadOnly(hwnd)) return MRFROMLONG(TRUE);
  if (WinQueryFocus(HWND_DESKTOP) != hwnd) WinSetFocus(HWND_DESKTOP, hwnd);
  SliderState* s = Self(hwnd);
  if (!s || s->track != SliderTrack::None) return MRFROMLONG(TRUE);
  const SliderLayout l = Settle(hwnd, *s);
  const auto x = static_cast<SHORT>(SHORT1FROMMP(mp1));
  const auto y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  const SliderHit hit = HitSlider(l, s->arm, x, y);
  switch (hit.part) {
    case SliderPart::Arm:
      s->track = SliderTrack::Arm;
      s->grabOffset = AlongOfPoint(l, mp1) - AlongOf(l, s->arm);
      s->restAt = s->arm;
      WinSetCapture(HWND_DESKTOP, hwnd);
      break;
    case SliderPart::Shaft:
      Step(hwnd, l, hit.step);
      break;
    case SliderPart::LowButton:
    case SliderPart::HighButton:
      s->track = SliderTrack::Button;
      s->held = hit.part;
      s->heldInside = true;
      WinSetCapture(HWND_DESKTOP, hwnd);
      WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, kRepeatTimer, kRepeatDelayMs);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      Step(hwnd, l, hit.step);
      break;
    case SliderPart::None:
      break;
  }
  return MRFROMLONG(TRUE);
}

void OnMouseMove(HWND hwnd, MPARAM mp1) {
  SliderState* s = Self(hwnd);
  if (!s || s->track == SliderTrack::None) return;
  const SliderLayout l = Settle(hwnd, *s);
  if (s->track == SliderTrack::Arm) {
    const int32_t pixels = DragPixels(l, AlongOfPoint(l, mp1), s->grabOffset);
    if (pixels == s->arm) return;
    if (MoveArm(hwnd, pixels, false, 0))
      NotifyOwner(hwnd, SLN_SLIDERTRACK, static_cast<ULONG>(pixels));
    return;
  }
  const SliderRect& button = s->held == SliderPart::LowButton ? l.lowButton : l.highButton;
  const bool inside =
      button.Contains(static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)));
  if (inside != s->heldInside) {
    s->heldInside = inside;
    WinInvalidateRect(hwnd, nullptr, FALSE);
  }
}

MRESULT OnButtonUp(HWND hwnd) {
  EndDrag(hwnd);
  EndHold(hwnd);
  return MRFROMLONG(TRUE);
}

// A held step button steps again, then at the faster rate.
void OnRepeat(HWND hwnd) {
  SliderState* s = Self(hwnd);
  if (!s || s->track != SliderTrack::Button) {
    WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, kRepeatTimer);
    return;
  }
  WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, kRepeatTimer, kRepeatMs);
  if (!s->heldInside) return;
  const SliderLayout l = Settle(hwnd, *s);
  Step(hwnd, l, StepOfButton(l, s->held));
}

void OnFocus(HWND hwnd, bool gained) {
  if (!gained) {
    EndDrag(hwnd);
    EndHold(hwnd);
  }
  WinInvalidateRect(hwnd, nullptr, FALSE);
  NotifyOwner(hwnd, gained ? SLN_SETFOCUS : SLN_KILLFOCUS, hwnd);
}

MRESULT OnChar(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  const USHORT fs = SHORT1FROMMP(mp1);
  SliderState* s = Self(hwnd);
  if (!s || IsReadOnly(hwnd) || !(fs & KC_VIRTUALKEY) || (fs & (KC_CTRL | KC_ALT)))
    return PassKeyToOwner(hwnd, mp1, mp2);
  const SliderLayout l = Settle(hwnd, *s);
  const auto target = KeyTarget(l, SHORT2FROMMP(mp2), IncrementAt(l, s->arm));
  if (!target) return PassKeyToOwner(hwnd, mp1, mp2);
  if (!(fs & KC_KEYUP) && s->track == SliderTrack::None)
    MoveArm(hwnd, PixelsOfIncrement(l, *target), true, s->arm);
  return MRFROMLONG(TRUE);
}

void OnPaint(HWND hwnd) {
  SliderState* s = Self(hwnd);
  if (!s) {
    WinDefWindowProc(hwnd, WM_PAINT, nullptr, nullptr);
    return;
  }
  const SliderLayout l = Settle(hwnd, *s);
  PaintSlider(hwnd, *s, l);
}

}  // namespace

MRESULT SliderWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      return OnCreate(hwnd, mp1);
    case WM_DESTROY:
      OnDestroy(hwnd);
      return nullptr;
    case WM_PAINT:
      OnPaint(hwnd);
      return nullptr;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      return OnButtonDown(hwnd, mp1);
    case WM_BUTTON1UP:
      return OnButtonUp(hwnd);
    case WM_MOUSEMOVE:
      OnMouseMove(hwnd, mp1);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_TIMER:
      if (SHORT1FROMMP(mp1) != kRepeatTimer) return WinDefWindowProc(hwnd, msg, mp1, mp2);
      OnRepeat(hwnd);
      return nullptr;
    case WM_CHAR:
      return OnChar(hwnd, mp1, mp2);
    case WM_SETFOCUS:
      OnFocus(hwnd, SHORT1FROMMP(mp2) != 0);
      return nullptr;
    case WM_ENABLE:
    case WM_PRESPARAMCHANGED:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case SLM_SETSLIDERINFO:
      return SetSliderInfo(hwnd, mp1, mp2);
    case SLM_QUERYSLIDERINFO:
      return QuerySliderInfo(hwnd, mp1);
    case SLM_SETTICKSIZE:
      return SetTickSize(hwnd, mp1);
    case SLM_QUERYTICKSIZE:
      return QueryTickSize(hwnd, mp1);
    case SLM_QUERYTICKPOS:
      return QueryTickPos(hwnd, mp1);
    case SLM_SETSCALETEXT:
      return SetScaleText(hwnd, mp1, mp2);
    case SLM_QUERYSCALETEXT:
      return QueryScaleText(hwnd, mp1, mp2);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm::ctl
