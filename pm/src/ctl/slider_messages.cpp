// SPDX-License-Identifier: MIT
// The slider's SLM_ messages: the arm's position as an increment or in pixels, the shaft's and
// the arm's sizes and place, tick lengths and scale texts. Ticks and texts belong to the
// increments of the primary scale.
#include <algorithm>
#include <cstring>

#include "kit/kit.h"
#include "slider_state.h"

namespace pm::ctl {
namespace {

// Answers the SLM_ messages that set and query the slider's measures, ticks and texts. Positions
// come from the layout that Settle returns; Settle also rescales the arm when the range has
// changed, so a stored arm position is read in the present scale. Setters store the value and
// invalidate the window, while an arm move goes through MoveArm, which also notifies the owner.
MRESULT Invalid() { return MRFROMSHORT(static_cast<USHORT>(SLDERR_INVALID_PARAMETERS)); }

MRESULT SetArm(HWND hwnd, SliderState& s, USHORT format, MPARAM mp2) {
  // Settling comes first because it may rescale s.arm, which MoveArm is given below as the old
  // position.
  const SliderLayout l = Settle(hwnd, s);
  int32_t pixels = 0;
  if (format == SMA_INCREMENTVALUE) {
    pixels = PixelsOfIncrement(l, ClampIncrement(l, SHORT1FROMMP(mp2)));
  } else if (format == SMA_RANGEVALUE) {
    // The word is unsigned, so only the upper end is limited: with a range of 180, a request for
    // 500 gives 180.
    pixels = std::min<int32_t>(SHORT1FROMMP(mp2), l.range);
    if (WinQueryWindowULong(hwnd, QWL_STYLE) & SLS_SNAPTOINCREMENT) pixels = Snap(l, pixels);
  } else {
    return MRFROMLONG(FALSE);
  }
  // MoveArm may send SLN_CHANGE, and the owner can destroy the slider while answering, so s must
  // not be used after this call.
  MoveArm(hwnd, pixels, true, s.arm);
  return MRFROMLONG(TRUE);
}

// The increment a tick or text message names, or nothing when there is no such increment.
std::optional<size_t> Increment(const SliderState& s, MPARAM mp1) {
  const size_t n = SHORT1FROMMP(mp1);
  if (n >= s.ticks.size()) return std::nullopt;
  return n;
}

}  // namespace

MRESULT SetSliderInfo(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  SliderState* s = kit::State<SliderState>(hwnd);
  if (!s) return MRFROMLONG(FALSE);
  switch (SHORT1FROMMP(mp1)) {
    case SMA_SLIDERARMPOSITION:
      // Returns at once, since the slider may be gone by now and the Settle below would use its
      // state.
      return SetArm(hwnd, *s, SHORT2FROMMP(mp1), mp2);
    case SMA_SHAFTDIMENSIONS:
      s->shaftBreadth = SHORT1FROMMP(mp2);
      break;
    case SMA_SHAFTPOSITION:
      // The casts restore the sign: 0xFFFF places the shaft at -1, not 65535.
      s->shaftX = static_cast<SHORT>(SHORT1FROMMP(mp2));
      s->shaftY = static_cast<SHORT>(SHORT2FROMMP(mp2));
      break;
    case SMA_SLIDERARMDIMENSIONS:
      s->armLength = SHORT1FROMMP(mp2);
      s->armBreadth = SHORT2FROMMP(mp2);
      break;
    default:
      return MRFROMLONG(FALSE);
  }
  // New sizes can change the range; settling now carries the arm over in proportion.
  Settle(hwnd, *s);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return MRFROMLONG(TRUE);
}

MRESULT QuerySliderInfo(HWND hwnd, MPARAM mp1) {
  SliderState* s = kit::State<SliderState>(hwnd);
  if (!s) return nullptr;
  const SliderLayout l = Settle(hwnd, *s);
  const int32_t length = l.vertical ? l.shaft.cy : l.shaft.cx;
  const int32_t breadth = l.vertical ? l.shaft.cx : l.shaft.cy;
  switch (SHORT1FROMMP(mp1)) {
    case SMA_SLIDERARMPOSITION:
      if (SHORT2FROMMP(mp1) == SMA_INCREMENTVALUE) return MRFROMSHORT(IncrementAt(l, s->arm));
      return MRFROM2SHORT(s->arm, l.range);
    case SMA_SHAFTDIMENSIONS:
      return MRFROM2SHORT(length, breadth);
    case SMA_SHAFTPOSITION:
      return MRFROM2SHORT(l.shaft.x, l.shaft.y);
    case SMA_SLIDERARMDIMENSIONS:
      return MRFROM2SHORT(l.armLength, l.armBreadth);
    default:
      return nullptr;
  }
}

MRESULT SetTickSize(HWND hwnd, MPARAM mp1) {
  SliderState* s = kit::State<SliderState>(hwnd);
  if (!s) return MRFROMLONG(FALSE);
  const USHORT length = SHORT2FROMMP(mp1);
  // Tested before Increment, which would take this value for an increment number.
  if (SHORT1FROMMP(mp1) == SMA_SETALLTICKS) {
    std::fill(s->ticks.begin(), s->ticks.end(), length);
  } else if (const auto n = Increment(*s, mp1)) {
    s->ticks[*n] = length;
  } else {
    return MRFROMLONG(FALSE);
  }
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return MRFROMLONG(TRUE);
}

MRESULT QueryTickSize(HWND hwnd, MPARAM mp1) {
  const SliderState* s = kit::State<SliderState>(hwnd);
  const auto n = s ? Increment(*s, mp1) : std::nullopt;
  return n ? MRFROMSHORT(s->ticks[*n]) : Invalid();
}

MRESULT QueryTickPos(HWND hwnd, MPARAM mp1) {
  SliderState* s = kit::State<SliderState>(hwnd);
  const auto n = s ? Increment(*s, mp1) : std::nullopt;
  if (!n) return nullptr;
  const SliderLayout l = Settle(hwnd, *s);
  int32_t x = 0, y = 0;
  TickStart(l, static_cast<int32_t>(*n), &x, &y);
  return MRFROM2SHORT(x, y);
}

MRESULT SetScaleText(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  SliderState* s = kit::State<SliderState>(hwnd);
  const auto n = s ? Increment(*s, mp1) : std::nullopt;
  if (!n) return MRFROMLONG(FALSE);
  const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
  // The text is copied, and null stores an empty label, which layout and painting skip. The index
  // was checked against ticks only, so texts must have as many entries.
  s->texts[*n] = text ? text : "";
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return MRFROMLONG(TRUE);
}

// Copies as much of the text as fits with its NUL; with no buffer, tells the text's length.
MRESULT QueryScaleText(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  const SliderState* s = kit::State<SliderState>(hwnd);
  const auto n = s ? Increment(*s, mp1) : std::nullopt;
  if (!n) return Invalid();
  const std::string& text = s->texts[*n];
  const size_t room = SHORT2FROMMP(mp1);
  char* buffer = static_cast<char*>(PVOIDFROMMP(mp2));
  if (!buffer || room == 0) return MRFROMSHORT(text.size());
  // Room counts the NUL and is at least 1 here, so the subtraction cannot wrap: with room 3,
  // "100%" is cut to "10" and the answer is 2.
  const size_t copied = std::min(text.size(), room - 1);
  std::memcpy(buffer, text.data(), copied);
  buffer[copied] = '\0';
  return MRFROMSHORT(copied);
}

}  // namespace pm::ctl
