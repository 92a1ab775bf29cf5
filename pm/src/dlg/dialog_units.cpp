// SPDX-License-Identifier: MIT
// Dialog-unit conversion: one rounding division used in both directions.
#include "dialog_units.h"

namespace pm::dlg {
namespace {

// n / d rounded to the nearest integer, halves away from zero; d > 0.
int32_t RoundDiv(int64_t n, int64_t d) {
  const int64_t q = n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d);
  return static_cast<int32_t>(q);
}

}  // namespace

int32_t UnitsToPixelsX(int32_t units, UnitBase base) {
  return RoundDiv(int64_t{units} * base.avgCharWidth, 4);
}

int32_t UnitsToPixelsY(int32_t units, UnitBase base) {
  return RoundDiv(int64_t{units} * base.charHeight, 8);
}

int32_t PixelsToUnitsX(int32_t pixels, UnitBase base) {
  if (base.avgCharWidth <= 0) return 0;
  return RoundDiv(int64_t{pixels} * 4, base.avgCharWidth);
}

int32_t PixelsToUnitsY(int32_t pixels, UnitBase base) {
  if (base.charHeight <= 0) return 0;
  return RoundDiv(int64_t{pixels} * 8, base.charHeight);
}

PixelBox UnitsToPixels(int32_t x, int32_t y, int32_t cx, int32_t cy, UnitBase base) {
  return {UnitsToPixelsX(x, base), UnitsToPixelsY(y, base), UnitsToPixelsX(cx, base),
          UnitsToPixelsY(cy, base)};
}

}  // namespace pm::dlg
