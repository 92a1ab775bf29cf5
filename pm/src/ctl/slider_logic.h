// SPDX-License-Identifier: MIT
// What a slider looks like and what its input does, as pure functions: the layout of shaft,
// arm, step buttons, ticks and labels from the style, the window size and the primary scale;
// arm positions between pixels and increments; hit-testing and keys. The window procedure
// (slider.cpp) keeps the state and acts on the results; painting is in slider_paint.cpp.
//
// Positions along the shaft are counted in pixels from the home end: 0 is increment 0, and
// increment n lies n * spacing pixels further. "Along" is x for a horizontal slider and y for
// a vertical one; "across" is the other axis.
#pragma once

#include <cstdint>
#include <optional>

namespace pm::ctl {

struct SliderRect {
  int32_t x = 0, y = 0, cx = 0, cy = 0;  // lower-left corner and size, window coordinates
  bool Contains(int32_t px, int32_t py) const {
    return px >= x && py >= y && px < x + cx && py < y + cy;
  }
  bool operator==(const SliderRect&) const = default;
};

// Default sizes, in pixels.
inline constexpr int32_t kSliderShaftBreadth = 8;
inline constexpr int32_t kSliderShaftEdge = 2;     // the sunken bevel around the shaft's groove
inline constexpr int32_t kSliderMaxRange = 32767;  // pixels from the first increment to the last
inline constexpr int32_t kSliderArmLength = 11;
inline constexpr int32_t kSliderReadOnlyArmLength = 5;
inline constexpr int32_t kSliderArmBreadth = 18;
inline constexpr int32_t kSliderButtonSide = 16;

// What the layout depends on. Zero sizes take the defaults above.
struct SliderSpec {
  uint32_t style = 0;             // SLS_* bits
  int32_t cx = 0, cy = 0;         // window size
  uint16_t increments = 0;        // of the primary scale; 0 counts as 1
  uint16_t spacing = 0;           // pixels between increments; 0 spreads them over the window
  int32_t tickLength = 0;         // the longest tick of the primary scale
  int32_t textBreadth = 0;        // room for labels across the shaft (0: no labels)
  int32_t shaftBreadth = 0;       // SMA_SHAFTDIMENSIONS
  int32_t armLength = 0;          // SMA_SLIDERARMDIMENSIONS
  int32_t armBreadth = 0;         //
  std::optional<int32_t> shaftX;  // SMA_SHAFTPOSITION: the shaft's lower-left corner
  std::optional<int32_t> shaftY;  //
};

struct SliderLayout {
  bool vertical = false;
  int32_t count = 1;    // increments
  int32_t spacing = 0;  // pixels between increments
  int32_t range = 0;    // pixels from the first increment to the last
  int32_t home = 0;     // along coordinate of increment 0
  int32_t dir = 1;      // +1: increments grow with the along coordinate; -1: home at the far end
  SliderRect shaft;     // the groove with its bevel
  int32_t armLength = 0, armBreadth = 0;
  int32_t bandLow = 0;      // across coordinate of the arm's low edge (the arm band)
  int32_t bandBreadth = 0;  // the arm band holds arm, shaft and buttons, centred in it
  SliderRect lowButton;     // arrow toward the lower coordinate (left, down); empty: none
  SliderRect highButton;    // arrow toward the higher coordinate (right, up)
  int32_t tickBase = 0;     // across coordinate where ticks start, beside the arm band
  int32_t tickDir = 1;      // +1: ticks grow toward higher across coordinates
  int32_t textBase = 0;     // across coordinate of the label band's edge nearest the shaft
  int32_t textBreadth = 0;
};

SliderLayout LayOutSlider(const SliderSpec& spec);

// Along coordinate of a position (pixels from home).
int32_t AlongOf(const SliderLayout& l, int32_t pixels);
// Pixels from home of an along coordinate, held to the range.
int32_t PixelsAt(const SliderLayout& l, int32_t along);
int32_t PixelsOfIncrement(const SliderLayout& l, int32_t increment);
// The increment nearest to a position.
int32_t IncrementAt(const SliderLayout& l, int32_t pixels);
// The position of the increment nearest to `pixels`.
int32_t Snap(const SliderLayout& l, int32_t pixels);
// A requested increment past the last one is taken as the last: the arm ends at the far end
// rather than the request being refused, so a caller always finds the arm on a real increment.
int32_t ClampIncrement(const SliderLayout& l, uint32_t requested);
// A position from an earlier layout, carried to this one in proportion to the range.
int32_t Rescale(int32_t pixels, int32_t oldRange, int32_t newRange);

SliderRect ArmRect(const SliderLayout& l, int32_t pixels);
// The tick of increment n, `length` pixels long from the tick base.
SliderRect TickRect(const SliderLayout& l, int32_t increment, int32_t length);
// The point where the tick of increment n starts (its end next to the shaft).
void TickStart(const SliderLayout& l, int32_t increment, int32_t* x, int32_t* y);
// The label of increment n, `width` x `height` pixels: centred on the increment, in the label
// band beyond the longest tick.
SliderRect LabelRect(const SliderLayout& l, int32_t increment, int32_t width, int32_t height);

enum class SliderPart : uint8_t { None, Arm, Shaft, LowButton, HighButton };

struct SliderHit {
  SliderPart part = SliderPart::None;
  int32_t step = 0;  // increments that a press there moves the arm: -1, 0 or +1
};

// What lies under (x, y) with the arm at `pixels`. A click on the shaft steps toward the
// pointer; the shaft takes clicks over the whole breadth of the arm band.
SliderHit HitSlider(const SliderLayout& l, int32_t pixels, int32_t x, int32_t y);

// The increment a key moves the arm to from `increment`, or nothing when the key is not the
// slider's: Left and Right (Down and Up when vertical) step one increment, Home and End go to
// the two ends.
std::optional<int32_t> KeyTarget(const SliderLayout& l, uint16_t vk, int32_t increment);

// Where a dragged arm stands: the pointer's along coordinate minus the offset from the arm's
// centre at which it was grabbed, held to the range.
int32_t DragPixels(const SliderLayout& l, int32_t pointerAlong, int32_t grabOffset);

}  // namespace pm::ctl
