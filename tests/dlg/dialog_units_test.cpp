// SPDX-License-Identifier: MIT
// Dialog units to pixels and back: a table of fonts and values, rounding at the halves.
#include <gtest/gtest.h>

#include "dlg/dialog_units.h"

namespace pm::dlg {
namespace {

TEST(DialogUnits, ConvertWithHalvesRoundedAwayFromZero) {
  struct Case {
    UnitBase base;
    int32_t units;
    int32_t x;  // pixels across
    int32_t y;  // pixels up
  };
  const Case cases[] = {
      {{12, 24}, 250, 750, 750},  // the system font: 3 x 3 px a unit
      {{12, 24}, -7, -21, -21},  {{8, 16}, 175, 350, 350}, {{6, 12}, 1, 2, 2},  // 1.5 px
      {{6, 12}, -1, -2, -2},     {{6, 12}, 3, 5, 5},                            // 4.5 px
      {{11, 23}, 65, 179, 187},                                                 // 178.75, 186.875
      {{11, 23}, 27, 74, 78},                                                   // 74.25, 77.625
      {{9, 18}, 0, 0, 0},        {{0, 0}, 100, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnitsToPixelsX(c.units, c.base), c.x) << c.base.avgCharWidth << " " << c.units;
    EXPECT_EQ(UnitsToPixelsY(c.units, c.base), c.y) << c.base.charHeight << " " << c.units;
  }
}

TEST(DialogUnits, PixelsBackToTheNearestUnit) {
  struct Case {
    UnitBase base;
    int32_t pixels;
    int32_t x;
    int32_t y;
  };
  const Case cases[] = {
      {{12, 24}, 499, 166, 166},                      // 166.33
      {{12, 24}, 500, 167, 167},                      // 166.67
      {{12, 24}, -4, -1, -1},    {{8, 16}, 3, 2, 2},  // 1.5 units
      {{8, 20}, 5, 3, 2},                             // 2.5 and 2 units
      {{0, 0}, 40, 0, 0},  // no font: no units rather than a division by zero
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PixelsToUnitsX(c.pixels, c.base), c.x) << c.base.avgCharWidth << " " << c.pixels;
    EXPECT_EQ(PixelsToUnitsY(c.pixels, c.base), c.y) << c.base.charHeight << " " << c.pixels;
  }
}

TEST(DialogUnits, ARectangleConvertsPositionAndSizeEachOnItsOwn) {
  EXPECT_EQ(UnitsToPixels(7, 27, 70, 38, {12, 24}), (PixelBox{21, 81, 210, 114}));
  // 2.75 x 2.875 px: the edges of a box round apart from its size.
  EXPECT_EQ(UnitsToPixels(7, 27, 70, 38, {11, 23}), (PixelBox{19, 78, 193, 109}));
}

}  // namespace
}  // namespace pm::dlg
