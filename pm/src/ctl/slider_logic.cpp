// SPDX-License-Identifier: MIT
// Slider geometry. Along the shaft the group of shaft and step buttons is centred in the
// window; the shaft is as long as the range plus one arm and its bevel, so the arm stays on the
// shaft at both ends. Across it, a stack of arm band, ticks and labels (labels beyond the ticks,
// on the primary scale's side) sits at the window edge that the style names, or in the middle.
#include "slider_logic.h"

#include <algorithm>

#include "pm/pm.h"

namespace pm::ctl {
namespace {

constexpr int32_t kMargin = 1;     // between the window edge and the stack or the group
constexpr int32_t kButtonGap = 1;  // between the shaft and the step buttons
constexpr int32_t kTextGap = 1;    // between the longest tick and the labels

// A rectangle from along and across extents.
SliderRect Make(const SliderLayout& l, int32_t along, int32_t across, int32_t length,
                int32_t breadth) {
  if (l.vertical) return {across, along, breadth, length};
  return {along, across, length, breadth};
}

int32_t Along(const SliderLayout& l, int32_t x, int32_t y) { return l.vertical ? y : x; }
int32_t Across(const SliderLayout& l, int32_t x, int32_t y) { return l.vertical ? x : y; }

}  // namespace

SliderLayout LayOutSlider(const SliderSpec& s) {
  SliderLayout l;
  l.vertical = (s.style & SLS_VERTICAL) != 0;
  const bool readOnly = (s.style & SLS_READONLY) != 0;
  const int32_t windowLength = l.vertical ? s.cy : s.cx;
  const int32_t windowBreadth = l.vertical ? s.cx : s.cy;

  l.count = std::max<int32_t>(1, s.increments);
  l.armLength =
      s.armLength > 0 ? s.armLength : (readOnly ? kSliderReadOnlyArmLength : kSliderArmLength);
  l.armBreadth = s.armBreadth > 0 ? s.armBreadth : kSliderArmBreadth;
  const int32_t shaftBreadth = s.shaftBreadth > 0 ? s.shaftBreadth : kSliderShaftBreadth;
  const bool buttons = !readOnly && (s.style & (SLS_BUTTONSLEFT | SLS_BUTTONSRIGHT));
  const bool buttonsHigh = (s.style & SLS_BUTTONSRIGHT) != 0;
  const int32_t buttonsLength = buttons ? 2 * kSliderButtonSide + kButtonGap : 0;
  l.bandBreadth = std::max({l.armBreadth, shaftBreadth, buttons ? kSliderButtonSide : 0});

  // Along the shaft.
  const int32_t fixedLength = l.armLength + 2 * kSliderShaftEdge;
  if (s.spacing > 0) {
    l.spacing = s.spacing;
  } else if (l.count > 1) {
    const int32_t room = windowLength - 2 * kMargin - buttonsLength - fixedLength;
    l.spacing = std::max(0, room) / (l.count - 1);
  }
  // The template's spacing times its increments can pass what any screen shows (and an int):
  // the spacing is cut so that the whole range stays within kSliderMaxRange.
  if (l.count > 1 && int64_t{l.spacing} * (l.count - 1) > kSliderMaxRange)
    l.spacing = kSliderMaxRange / (l.count - 1);
  l.range = l.spacing * (l.count - 1);
  const int32_t shaftLength = l.range + fixedLength;
  const int32_t start = std::max(0, (windowLength - shaftLength - buttonsLength) / 2);
  const int32_t shaftAlong = (buttons && !buttonsHigh) ? start + buttonsLength : start;
  const int32_t first = shaftAlong + kSliderShaftEdge + l.armLength / 2;
  l.dir = (s.style & SLS_HOMERIGHT) ? -1 : 1;
  l.home = l.dir > 0 ? first : first + l.range;

  // Across it.
  const bool scale2 = (s.style & SLS_PRIMARYSCALE2) != 0;
  const int32_t tickRoom = std::max(0, s.tickLength);
  l.textBreadth = std::max(0, s.textBreadth);
  const int32_t textGap = l.textBreadth > 0 ? kTextGap : 0;
  const int32_t stack = l.bandBreadth + tickRoom + textGap + l.textBreadth;
  int32_t stackLow = (windowBreadth - stack) / 2;
  if (s.style & SLS_BOTTOM) {  // SLS_LEFT when vertical
    stackLow = kMargin;
  } else if (s.style & SLS_TOP) {  // SLS_RIGHT
    stackLow = windowBreadth - kMargin - stack;
  }
  if (!scale2) {
    l.bandLow = stackLow;
    l.tickDir = 1;
    l.tickBase = l.bandLow + l.bandBreadth;
    l.textBase = l.tickBase + tickRoom + textGap;
  } else {
    l.bandLow = stackLow + l.textBreadth + textGap + tickRoom;
    l.tickDir = -1;
    l.tickBase = l.bandLow;
    l.textBase = l.bandLow - tickRoom - textGap;
  }

  int32_t shaftAcross = l.bandLow + (l.bandBreadth - shaftBreadth) / 2;
  int32_t shift = 0, lift = 0;  // a shaft placed by the owner moves everything with it
  if (const auto placed = l.vertical ? s.shaftY : s.shaftX) shift = *placed - shaftAlong;
  if (const auto placed = l.vertical ? s.shaftX : s.shaftY) lift = *placed - shaftAcross;
  l.home += shift;
  l.bandLow += lift;
  l.tickBase += lift;
  l.textBase += lift;
  shaftAcross += lift;
  l.shaft = Make(l, shaftAlong + shift, shaftAcross, shaftLength, shaftBreadth);
  if (buttons) {
    const int32_t along = (buttonsHigh ? shaftAlong + shaftLength + kButtonGap : start) + shift;
    const int32_t across = l.bandLow + (l.bandBreadth - kSliderButtonSide) / 2;
    l.lowButton = Make(l, along, across, kSliderButtonSide, kSliderButtonSide);
    l.highButton = Make(l, along + kSliderButtonSide, across, kSliderButtonSide, kSliderButtonSide);
  }
  return l;
}

int32_t AlongOf(const SliderLayout& l, int32_t pixels) { return l.home + l.dir * pixels; }

int32_t PixelsAt(const SliderLayout& l, int32_t along) {
  return std::clamp(l.dir * (along - l.home), 0, l.range);
}

int32_t PixelsOfIncrement(const SliderLayout& l, int32_t increment) {
  return std::clamp(increment, 0, l.count - 1) * l.spacing;
}

int32_t IncrementAt(const SliderLayout& l, int32_t pixels) {
  if (l.spacing <= 0) return 0;
  const int32_t p = std::clamp(pixels, 0, l.range);
  return std::clamp((p + l.spacing / 2) / l.spacing, 0, l.count - 1);
}

int32_t Snap(const SliderLayout& l, int32_t pixels) {
  return PixelsOfIncrement(l, IncrementAt(l, pixels));
}

int32_t ClampIncrement(const SliderLayout& l, uint32_t requested) {
  return static_cast<int32_t>(std::min<uint32_t>(requested, static_cast<uint32_t>(l.count - 1)));
}

int32_t Rescale(int32_t pixels, int32_t oldRange, int32_t newRange) {
  if (oldRange <= 0 || newRange <= 0) return 0;
  const int64_t p = std::clamp(pixels, 0, oldRange);
  return static_cast<int32_t>((p * newRange + oldRange / 2) / oldRange);
}

SliderRect ArmRect(const SliderLayout& l, int32_t pixels) {
  const int32_t centre = AlongOf(l, pixels);
  return Make(l, centre - l.armLength / 2, l.bandLow + (l.bandBreadth - l.armBreadth) / 2,
              l.armLength, l.armBreadth);
}

SliderRect TickRect(const SliderLayout& l, int32_t increment, int32_t length) {
  const int32_t along = AlongOf(l, PixelsOfIncrement(l, increment));
  const int32_t across = l.tickDir > 0 ? l.tickBase : l.tickBase - length;
  return Make(l, along, across, 1, length);
}

void TickStart(const SliderLayout& l, int32_t increment, int32_t* x, int32_t* y) {
  const int32_t along = AlongOf(l, PixelsOfIncrement(l, increment));
  const int32_t across = l.tickDir > 0 ? l.tickBase : l.tickBase - 1;
  *x = l.vertical ? across : along;
  *y = l.vertical ? along : across;
}

SliderRect LabelRect(const SliderLayout& l, int32_t increment, int32_t width, int32_t height) {
  const int32_t alongSize = l.vertical ? height : width;
  const int32_t acrossSize = l.vertical ? width : height;
  const int32_t along = AlongOf(l, PixelsOfIncrement(l, increment)) - alongSize / 2;
  const int32_t across = l.tickDir > 0 ? l.textBase : l.textBase - acrossSize;
  return Make(l, along, across, alongSize, acrossSize);
}

SliderHit HitSlider(const SliderLayout& l, int32_t pixels, int32_t x, int32_t y) {
  if (l.lowButton.Contains(x, y)) return {SliderPart::LowButton, -l.dir};
  if (l.highButton.Contains(x, y)) return {SliderPart::HighButton, l.dir};
  if (ArmRect(l, pixels).Contains(x, y)) return {SliderPart::Arm, 0};
  const int32_t along = Along(l, x, y), across = Across(l, x, y);
  const int32_t shaftAlong = Along(l, l.shaft.x, l.shaft.y);
  const int32_t shaftLength = l.vertical ? l.shaft.cy : l.shaft.cx;
  if (along < shaftAlong || along >= shaftAlong + shaftLength) return {};
  if (across < l.bandLow || across >= l.bandLow + l.bandBreadth) return {};
  const int32_t centre = AlongOf(l, pixels);
  if (along == centre) return {SliderPart::Arm, 0};
  return {SliderPart::Shaft, (along > centre ? 1 : -1) * l.dir};
}

std::optional<int32_t> KeyTarget(const SliderLayout& l, uint16_t vk, int32_t increment) {
  const uint16_t lower = l.vertical ? VK_DOWN : VK_LEFT;
  const uint16_t higher = l.vertical ? VK_UP : VK_RIGHT;
  const int32_t last = l.count - 1;
  if (vk == lower) return std::clamp(increment - l.dir, 0, last);
  if (vk == higher) return std::clamp(increment + l.dir, 0, last);
  if (vk == VK_HOME) return 0;
  if (vk == VK_END) return last;
  return std::nullopt;
}

int32_t DragPixels(const SliderLayout& l, int32_t pointerAlong, int32_t grabOffset) {
  return PixelsAt(l, pointerAlong - grabOffset);
}

}  // namespace pm::ctl
