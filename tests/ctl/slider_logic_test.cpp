// SPDX-License-Identifier: MIT
// Slider geometry, positions, hit-testing and keys as tables of cases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "ctl/slider_logic.h"
#include "pm/pm.h"

namespace {

using pm::ctl::SliderHit;
using pm::ctl::SliderLayout;
using pm::ctl::SliderPart;
using pm::ctl::SliderRect;
using pm::ctl::SliderSpec;

// The wait-time slider: 350 x 50, shaft at the bottom, buttons right, 61 increments 5 px apart,
// ticks 5 px long, labels 13 px high.
SliderSpec WaitSlider() {
  SliderSpec s;
  s.style = SLS_HORIZONTAL | SLS_BOTTOM | SLS_SNAPTOINCREMENT | SLS_BUTTONSRIGHT;
  s.cx = 350;
  s.cy = 50;
  // 61 increments leave 60 gaps, so at 5 px each the range is 300 px.
  s.increments = 61;
  s.spacing = 5;
  s.tickLength = 5;
  s.textBreadth = 13;
  return s;
}

::testing::AssertionResult Inside(const SliderRect& inner, int32_t cx, int32_t cy) {
  // Edges may touch the window's border: a rectangle ending exactly at cx or cy is still inside.
  if (inner.x >= 0 && inner.y >= 0 && inner.x + inner.cx <= cx && inner.y + inner.cy <= cy)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "{" << inner.x << ", " << inner.y << ", " << inner.cx
                                       << ", " << inner.cy << "} leaves " << cx << " x " << cy;
}

TEST(SliderLayout, TheWaitSliderFitsItsWindow) {
  const SliderLayout l = pm::ctl::LayOutSlider(WaitSlider());
  EXPECT_EQ(l.count, 61);
  EXPECT_EQ(l.spacing, 5);
  EXPECT_EQ(l.range, 300);
  // The shaft holds the range plus one arm and its bevel, at the bottom; the buttons follow it.
  EXPECT_EQ(l.shaft.cx, 300 + pm::ctl::kSliderArmLength + 2 * pm::ctl::kSliderShaftEdge);
  EXPECT_LT(l.shaft.y, 10);
  // One pixel separates the shaft from the first button, and the two buttons touch. The shaft's
  // 315 px, the 33 px for the buttons and 2 px of margin fill the 350 px exactly.
  EXPECT_EQ(l.lowButton.x, l.shaft.x + l.shaft.cx + 1);
  EXPECT_EQ(l.highButton.x, l.lowButton.x + l.lowButton.cx);
  EXPECT_EQ(l.lowButton.y, l.highButton.y);
  for (const SliderRect& r : {l.shaft, l.lowButton, l.highButton}) EXPECT_TRUE(Inside(r, 350, 50));
  // Increment 0 at the left, one increment every 5 px, each label within the window and above
  // its tick.
  EXPECT_EQ(pm::ctl::AlongOf(l, 0), l.shaft.x + 2 + pm::ctl::kSliderArmLength / 2);
  for (int n = 0; n <= 60; ++n) {
    const SliderRect tick = pm::ctl::TickRect(l, n, 5);
    EXPECT_EQ(tick.x, pm::ctl::AlongOf(l, 0) + 5 * n);
    EXPECT_EQ(tick.cy, 5);
    EXPECT_GE(tick.y, l.bandLow + l.bandBreadth);  // the arm never hides a tick
    // Label widths stand for one digit (5 px) and two digits (10 px).
    const SliderRect label = pm::ctl::LabelRect(l, n, n < 10 ? 5 : 10, 13);
    EXPECT_TRUE(Inside(label, 350, 50)) << n;
    // The tick's topmost row is tick.y + tick.cy - 1, so the label has to start at least one row
    // above it.
    EXPECT_GT(label.y, tick.y + tick.cy - 1) << n;
    // Doubled to avoid half pixels. A 5 px label starting 2 px left of its tick gives -4 + 5 - 1 =
    // 0; a 10 px one starting 5 px left gives -1, as close as an even width can get.
    EXPECT_LE(std::abs(2 * (label.x - tick.x) + label.cx - 1), 1) << "centred on " << n;
  }
  // The arm stands on the shaft at both ends.
  for (int n : {0, 60}) {
    // At either end of the range the arm must stay within the shaft's length, while across the
    // shaft it covers the full breadth.
    const SliderRect arm = pm::ctl::ArmRect(l, pm::ctl::PixelsOfIncrement(l, n));
    EXPECT_GE(arm.x, l.shaft.x);
    EXPECT_LE(arm.x + arm.cx, l.shaft.x + l.shaft.cx);
    EXPECT_LE(arm.y, l.shaft.y);
    EXPECT_GE(arm.y + arm.cy, l.shaft.y + l.shaft.cy);
  }
}

TEST(SliderLayout, StylesPlaceShaftButtonsScaleAndHome) {
  // Shaft and buttons are centred as one block: (200 - 115 - 33) / 2 = 26 with buttons on the
  // right. With buttons on the left the shaft starts 33 further on, at 59; without buttons it
  // starts at (200 - 115) / 2 = 42.
  struct Case {
    const char* name;
    uint32_t style;
    int32_t cx, cy;
    // Expectations: shaft's lower-left corner, buttons' position relative to the shaft (-1 left
    // or below, 0 none, +1 right or above), where increment 0 lies along, tick direction.
    int32_t shaftX, shaftY;
    int buttons;
    // Home lies 7 px into the shaft, past the edge and half the arm: 26 + 7 = 33. With home at the
    // far end the range is added: 42 + 7 + 100 = 149. The read-only arm is narrower, so there it
    // is 45 + 4 = 49.
    int32_t home;
    // 1 when the ticks point towards larger coordinates, up or right, and -1 when they point the
    // other way.
    int32_t tickDir;
  };
  // 11 increments 10 px apart: range 100, shaft 115 long; buttons add 33.
  const Case cases[] = {
      {"bottom, buttons right", SLS_BOTTOM | SLS_BUTTONSRIGHT, 200, 60, 26, 6, 1, 33, 1},
      {"top, buttons left", SLS_TOP | SLS_BUTTONSLEFT, 200, 60, 59, 29, -1, 66, 1},
      {"centred, no buttons", SLS_CENTER, 200, 60, 42, 17, 0, 49, 1},
      {"home right", SLS_BOTTOM | SLS_HOMERIGHT, 200, 60, 42, 6, 0, 149, 1},
      {"scale 2 below the shaft", SLS_TOP | SLS_PRIMARYSCALE2, 200, 60, 42, 46, 0, 49, -1},
      {"read-only: no buttons", SLS_BOTTOM | SLS_BUTTONSRIGHT | SLS_READONLY, 200, 60, 45, 6, 0, 49,
       1},
      {"vertical, left, buttons below", SLS_VERTICAL | SLS_LEFT | SLS_BUTTONSBOTTOM, 60, 200, 6, 59,
       -1, 66, 1},
      {"vertical, right, home top", SLS_VERTICAL | SLS_RIGHT | SLS_HOMETOP, 60, 200, 29, 42, 0, 149,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SliderSpec s;
    s.style = c.style;
    s.cx = c.cx;
    s.cy = c.cy;
    s.increments = 11;
    s.spacing = 10;
    s.tickLength = 4;
    s.textBreadth = 12;
    const SliderLayout l = pm::ctl::LayOutSlider(s);
    EXPECT_EQ(l.shaft.x, c.shaftX);
    EXPECT_EQ(l.shaft.y, c.shaftY);
    EXPECT_EQ(l.vertical, (c.style & SLS_VERTICAL) != 0);
    // A read-only shaft is 6 px shorter, 109 px, because its arm is.
    EXPECT_EQ(l.vertical ? l.shaft.cy : l.shaft.cx, 115 - (c.style & SLS_READONLY ? 6 : 0));
    EXPECT_EQ(l.home, c.home);
    EXPECT_EQ(l.tickDir, c.tickDir);
    // dir is 1 or -1, so a mirrored slider counts back from home: 149 - 100 = 49.
    EXPECT_EQ(pm::ctl::AlongOf(l, 100), c.home + l.dir * 100);
    // Along means x for a horizontal slider and y for a vertical one, so one comparison serves
    // both.
    const int32_t shaftAlong = l.vertical ? l.shaft.y : l.shaft.x;
    const int32_t buttonAlong = l.vertical ? l.lowButton.y : l.lowButton.x;
    if (c.buttons == 0) {
      EXPECT_EQ(l.lowButton.cx, 0);
      EXPECT_EQ(l.highButton.cx, 0);
    } else if (c.buttons > 0) {
      EXPECT_GT(buttonAlong, shaftAlong);
    } else {
      EXPECT_LT(buttonAlong, shaftAlong);
    }
    // Tick, label and arm are taken at the last increment, the far end from home, where something
    // would first stick out.
    for (const SliderRect& r : {l.shaft, l.lowButton, l.highButton, pm::ctl::TickRect(l, 10, 4),
                                pm::ctl::LabelRect(l, 10, 12, 12), pm::ctl::ArmRect(l, 100)}) {
      EXPECT_TRUE(Inside(r, c.cx, c.cy));
    }
  }
}

TEST(SliderLayout, SpacingZeroSpreadsTheIncrementsAndOverridesMoveParts) {
  SliderSpec s = WaitSlider();
  s.spacing = 0;
  SliderLayout l = pm::ctl::LayOutSlider(s);
  // 350 less margins, buttons and the arm's room, over 60 gaps.
  EXPECT_EQ(l.spacing, (350 - 2 - 33 - 15) / 60);
  EXPECT_EQ(l.range, 60 * l.spacing);
  // A single increment has no gaps to share the room, so the range is 0 and there must be no
  // division by the gap count.
  s.increments = 1;
  EXPECT_EQ(pm::ctl::LayOutSlider(s).range, 0);
  s.increments = 0;  // counts as one increment
  EXPECT_EQ(pm::ctl::LayOutSlider(s).count, 1);

  s = WaitSlider();
  s.shaftBreadth = 4;
  s.armLength = 7;
  s.armBreadth = 30;
  l = pm::ctl::LayOutSlider(s);
  EXPECT_EQ(l.shaft.cy, 4);
  EXPECT_EQ(pm::ctl::ArmRect(l, 0).cx, 7);
  EXPECT_EQ(pm::ctl::ArmRect(l, 0).cy, 30);
  // The band follows the arm's breadth of 30, not the shaft's 4, since the arm is the wider of the
  // two.
  EXPECT_EQ(l.bandBreadth, 30);
  s.shaftX = 20;
  s.shaftY = 3;
  const SliderLayout moved = pm::ctl::LayOutSlider(s);
  EXPECT_EQ(moved.shaft.x, 20);
  EXPECT_EQ(moved.shaft.y, 3);
  // Moving the shaft must take everything else along by the same distance; differences are
  // compared, so the default position does not matter.
  EXPECT_EQ(moved.home - l.home, 20 - l.shaft.x);
  EXPECT_EQ(moved.lowButton.x - l.lowButton.x, 20 - l.shaft.x);
  EXPECT_EQ(moved.tickBase - l.tickBase, 3 - l.shaft.y);
}

// A template may ask for more pixels than an int holds: 65535 increments 65535 px apart.
TEST(SliderLayout, AHugeSpacingTimesIncrementsStaysWithinTheLargestRange) {
  // 65534 gaps of 65535 px come to 4294770690, about twice what int32_t can hold, so the limit has
  // to apply before the product is stored.
  SliderSpec s = WaitSlider();
  for (const auto& [increments, spacing] :
       {std::pair<uint16_t, uint16_t>{65535, 65535}, {64639, 64638}, {2, 65535}, {40000, 1}}) {
    s.increments = increments;
    s.spacing = spacing;
    const SliderLayout l = pm::ctl::LayOutSlider(s);
    EXPECT_LE(l.range, pm::ctl::kSliderMaxRange) << increments << " x " << spacing;
    // The range stays a whole multiple of the spacing, so a range that is too large has to be cut
    // by reducing the spacing.
    EXPECT_EQ(l.range, l.spacing * (l.count - 1));
    // The last increment must survive the trip to pixels and back. If the spacing was cut to 0,
    // all increments share pixel 0 and the answer is 0.
    EXPECT_EQ(pm::ctl::IncrementAt(l, pm::ctl::PixelsOfIncrement(l, l.count - 1)),
              l.spacing ? l.count - 1 : 0);
  }
}

TEST(SliderPositions, PixelsIncrementsAndClamping) {
  const SliderLayout l = pm::ctl::LayOutSlider(WaitSlider());
  struct {
    // Positions round to the nearest increment: 2 px is nearer to 0, 3 px nearer to 5. Values
    // outside 0 to 300 are held to the ends, so 400 gives 60 and -7 gives 0.
    int32_t pixels, increment, snapped;
  } cases[] = {{0, 0, 0},      {2, 0, 0},      {3, 1, 5},      {5, 1, 5},      {149, 30, 150},
               {297, 59, 295}, {298, 60, 300}, {300, 60, 300}, {400, 60, 300}, {-7, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(pm::ctl::IncrementAt(l, c.pixels), c.increment) << c.pixels;
    EXPECT_EQ(pm::ctl::Snap(l, c.pixels), c.snapped) << c.pixels;
  }
  EXPECT_EQ(pm::ctl::PixelsOfIncrement(l, 30), 150);
  EXPECT_EQ(pm::ctl::PixelsOfIncrement(l, 99), 300);
  // Requests past the last increment stand on the last; a negative wait's 16 bits are huge.
  struct {
    // Unsigned on purpose: 65408 is -128 in 16 bits, and it must land on the last increment, not
    // on 0.
    uint32_t requested;
    int32_t clamped;
  } requests[] = {{0, 0}, {5, 5}, {60, 60}, {61, 60}, {200, 60}, {65408, 60}, {65535, 60}};
  for (const auto& r : requests)
    EXPECT_EQ(pm::ctl::ClampIncrement(l, r.requested), r.clamped) << r.requested;
  // Along coordinates both ways, outside the shaft held to its ends.
  const int32_t home = pm::ctl::AlongOf(l, 0);
  EXPECT_EQ(pm::ctl::PixelsAt(l, home + 150), 150);
  EXPECT_EQ(pm::ctl::PixelsAt(l, home - 40), 0);
  EXPECT_EQ(pm::ctl::PixelsAt(l, home + 999), 300);
  SliderSpec mirrored = WaitSlider();
  mirrored.style |= SLS_HOMERIGHT;
  const SliderLayout m = pm::ctl::LayOutSlider(mirrored);
  // The shaft stays where it was and increment 0 moves to its right end, 300 px further on. A
  // point 50 px from the left end is then 250 px from home.
  EXPECT_EQ(pm::ctl::AlongOf(m, 0), home + 300);
  EXPECT_EQ(pm::ctl::PixelsAt(m, home + 50), 250);
  // Dragging: the grab offset keeps the arm where it was taken.
  EXPECT_EQ(pm::ctl::DragPixels(l, home + 153, 3), 150);
  EXPECT_EQ(pm::ctl::DragPixels(l, home - 100, 0), 0);
  // Rescaling a position to a new range.
  EXPECT_EQ(pm::ctl::Rescale(150, 300, 600), 300);
  // A new range of 0 leaves only position 0. In the next case 999 is first held to the old range
  // of 300, which gives 120; unheld it would come out at 399.
  EXPECT_EQ(pm::ctl::Rescale(150, 300, 0), 0);
  EXPECT_EQ(pm::ctl::Rescale(999, 300, 120), 120);
}

TEST(SliderInput, HitsAndKeys) {
  const SliderLayout l = pm::ctl::LayOutSlider(WaitSlider());
  const int32_t armAt = pm::ctl::PixelsOfIncrement(l, 30);
  const int32_t centre = pm::ctl::AlongOf(l, armAt);
  // Halfway up the band the arm moves in, so these points differ only along the shaft.
  const int32_t mid = l.bandLow + l.bandBreadth / 2;
  struct {
    const char* name;
    int32_t x, y;
    SliderPart part;
    // Counted in increments, not in screen direction: 1 leads away from home and -1 towards it.
    int32_t step;
  } hits[] = {
      {"arm centre", centre, mid, SliderPart::Arm, 0},
      {"arm's left edge", centre - pm::ctl::kSliderArmLength / 2, mid, SliderPart::Arm, 0},
      {"shaft left of the arm", centre - 40, mid, SliderPart::Shaft, -1},
      {"shaft right of the arm", centre + 40, mid, SliderPart::Shaft, 1},
      {"above the shaft, inside the band", centre + 40, l.bandLow + l.bandBreadth - 1,
       SliderPart::Shaft, 1},
      {"over the ticks", centre + 40, l.tickBase + 2, SliderPart::None, 0},
      {"left of the shaft", l.shaft.x - 1, mid, SliderPart::None, 0},
      {"left button", l.lowButton.x + 3, l.lowButton.y + 3, SliderPart::LowButton, -1},
      {"right button", l.highButton.x + 3, l.highButton.y + 3, SliderPart::HighButton, 1},
  };
  for (const auto& h : hits) {
    SCOPED_TRACE(h.name);
    // The arm's position is passed in pixels from home, 150 here, and not as an increment.
    const SliderHit hit = pm::ctl::HitSlider(l, armAt, h.x, h.y);
    EXPECT_EQ(hit.part, h.part);
    EXPECT_EQ(hit.step, h.step);
  }
  // With home at the right the same places step the other way.
  SliderSpec mirrored = WaitSlider();
  mirrored.style |= SLS_HOMERIGHT;
  const SliderLayout m = pm::ctl::LayOutSlider(mirrored);
  // The left button keeps its place but now leads away from home, so it steps up; so does the
  // shaft to the left of the arm.
  EXPECT_EQ(pm::ctl::HitSlider(m, 0, m.lowButton.x + 3, m.lowButton.y + 3).step, 1);
  EXPECT_EQ(pm::ctl::HitSlider(m, 150, pm::ctl::AlongOf(m, 150) - 30, mid).step, 1);

  struct {
    const char* name;
    const SliderLayout* layout;
    uint16_t vk;
    int32_t from;
    // Empty means the key is not the slider's and should go on to others. At either end the key is
    // still the slider's, so the answer is the unchanged increment and not an empty one.
    std::optional<int32_t> to;
  } keys[] = {
      {"right", &l, VK_RIGHT, 5, 6},
      {"left", &l, VK_LEFT, 5, 4},
      {"left at home stays", &l, VK_LEFT, 0, 0},
      {"right at the end stays", &l, VK_RIGHT, 60, 60},
      {"home", &l, VK_HOME, 33, 0},
      {"end", &l, VK_END, 33, 60},
      {"up is not a horizontal key", &l, VK_UP, 5, std::nullopt},
      {"tab goes on", &l, VK_TAB, 5, std::nullopt},
      {"enter goes on", &l, VK_NEWLINE, 5, std::nullopt},
      {"left with home at the right", &m, VK_LEFT, 5, 6},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(pm::ctl::KeyTarget(*k.layout, k.vk, k.from), k.to);
  }
  SliderSpec vertical = WaitSlider();
  // Replaces the whole style, so the horizontal flags and the buttons are gone. Width and height
  // are swapped to give the 300 px range room along y.
  vertical.style = SLS_VERTICAL | SLS_LEFT;
  vertical.cx = 50;
  vertical.cy = 350;
  const SliderLayout v = pm::ctl::LayOutSlider(vertical);
  // Home is at the bottom by default, so Up moves away from it. Left and Right are to a vertical
  // slider what Up and Down are to a horizontal one: not its keys.
  EXPECT_EQ(pm::ctl::KeyTarget(v, VK_UP, 5), 6);
  EXPECT_EQ(pm::ctl::KeyTarget(v, VK_DOWN, 5), 4);
  EXPECT_EQ(pm::ctl::KeyTarget(v, VK_RIGHT, 5), std::nullopt);
}

}  // namespace
