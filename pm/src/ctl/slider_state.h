// SPDX-License-Identifier: MIT
// A slider's state, kept in its window words, and what the slider's files share: the layout of
// the window as it is now and the notifications to the owner.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pm/pm.h"
#include "slider_logic.h"

namespace pm::ctl {

enum class SliderTrack : uint8_t {
  None,
  Arm,     // the arm is dragged (capture held)
  Button,  // a step button is held (capture held, repeat timer running)
};

struct SliderState {
  uint16_t increments = 0;         // of the primary scale, from the control data
  uint16_t spacing = 0;            // 0: spread over the shaft
  std::vector<uint16_t> ticks;     // each increment's tick length
  std::vector<std::string> texts;  // each increment's label
  int32_t arm = 0;                 // pixels from home
  int32_t range = 0;               // the range of the layout that `arm` belongs to
  // Sizes and place set with SLM_SETSLIDERINFO; 0 or nothing: the defaults.
  int32_t shaftBreadth = 0, armLength = 0, armBreadth = 0;
  std::optional<int32_t> shaftX, shaftY;
  // Pointer tracking.
  SliderTrack track = SliderTrack::None;
  SliderPart held = SliderPart::None;  // the step button held
  bool heldInside = false;             // the pointer is still over it
  int32_t grabOffset = 0;              // pointer to arm centre, along, when the arm was taken
  int32_t restAt = 0;                  // where the arm rested when the drag began
};

// The layout for the window's present size, style, fonts and scale; the arm is carried over in
// proportion when the range has changed since it was placed.
SliderLayout Settle(HWND hwnd, SliderState& s);

// Moves the arm to `pixels` and repaints. With `rest`, the arm has come to rest: the owner
// hears SLN_CHANGE when it stands elsewhere than `from`. Returns false when the slider did not
// survive the owner's answer.
bool MoveArm(HWND hwnd, int32_t pixels, bool rest, int32_t from);

// WM_CONTROL to the owner with the slider's id and `code`.
void NotifyOwner(HWND hwnd, USHORT code, ULONG info);

// Whether the slider takes no input (SLS_READONLY).
bool IsReadOnly(HWND hwnd);

// The SLM_ messages, in slider_messages.cpp.
MRESULT SetSliderInfo(HWND hwnd, MPARAM mp1, MPARAM mp2);   // SLM_SETSLIDERINFO
MRESULT QuerySliderInfo(HWND hwnd, MPARAM mp1);             // SLM_QUERYSLIDERINFO
MRESULT SetTickSize(HWND hwnd, MPARAM mp1);                 // SLM_SETTICKSIZE
MRESULT QueryTickSize(HWND hwnd, MPARAM mp1);               // SLM_QUERYTICKSIZE
MRESULT QueryTickPos(HWND hwnd, MPARAM mp1);                // SLM_QUERYTICKPOS
MRESULT SetScaleText(HWND hwnd, MPARAM mp1, MPARAM mp2);    // SLM_SETSCALETEXT
MRESULT QueryScaleText(HWND hwnd, MPARAM mp1, MPARAM mp2);  // SLM_QUERYSCALETEXT

// WM_PAINT, in slider_paint.cpp.
void PaintSlider(HWND hwnd, const SliderState& s, const SliderLayout& l);

}  // namespace pm::ctl
