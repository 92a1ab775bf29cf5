// SPDX-License-Identifier: MIT
// Dialog units: a horizontal unit is a quarter of the system font's average character width,
// a vertical unit an eighth of its character height. Every conversion of the dialog manager
// goes through these functions, so templates come out the same wherever they are used.
#pragma once

#include <cstdint>

namespace pm::dlg {

// The font figures the units come from, in pixels.
struct UnitBase {
  int32_t avgCharWidth = 0;
  int32_t charHeight = 0;
};

struct PixelBox {
  int32_t x = 0;
  int32_t y = 0;
  int32_t cx = 0;
  int32_t cy = 0;
  bool operator==(const PixelBox&) const = default;
};

// Units to pixels and back, rounded to the nearest whole number, halves away from zero, so
// that a negative position mirrors a positive one. A base of 0 gives 0.
int32_t UnitsToPixelsX(int32_t units, UnitBase base);
int32_t UnitsToPixelsY(int32_t units, UnitBase base);
int32_t PixelsToUnitsX(int32_t pixels, UnitBase base);
int32_t PixelsToUnitsY(int32_t pixels, UnitBase base);

// A template rectangle (position and size in units) in pixels; position and size are
// converted each on its own, as points are.
PixelBox UnitsToPixels(int32_t x, int32_t y, int32_t cx, int32_t cy, UnitBase base);

}  // namespace pm::dlg
