// SPDX-License-Identifier: MIT
// The activation-corner test: signed, inclusive, unequal bands, left/bottom of the rectangle
// ignored, unknown corner ids never true.
#include <gtest/gtest.h>

#include "idle.h"

namespace {

struct Case {
  ULONG corner;
  LONG x, y;
  BOOL inside;
};

TEST(Corner, Table) {
  const RECTL desk{0, 0, 1024, 768};
  const Case cases[] = {
      {ID_CORNER_LOWER_LEFT, 5, 5, TRUE},        {ID_CORNER_LOWER_LEFT, 6, 0, FALSE},
      {ID_CORNER_LOWER_LEFT, 0, 6, FALSE},       {ID_CORNER_LOWER_LEFT, 0, 0, TRUE},
      {ID_CORNER_LOWER_LEFT, -40, -3, TRUE},     {ID_CORNER_LOWER_LEFT, 5, 6, FALSE},
      {ID_CORNER_UPPER_RIGHT, 1019, 763, TRUE},  {ID_CORNER_UPPER_RIGHT, 1018, 767, FALSE},
      {ID_CORNER_UPPER_RIGHT, 1023, 762, FALSE}, {ID_CORNER_UPPER_RIGHT, 1023, 767, TRUE},
      {ID_CORNER_LOWER_RIGHT, 1023, 0, TRUE},    {ID_CORNER_LOWER_RIGHT, 1019, 5, TRUE},
      {ID_CORNER_LOWER_RIGHT, 1019, 6, FALSE},   {ID_CORNER_LOWER_RIGHT, 1018, 0, FALSE},
      {ID_CORNER_LOWER_RIGHT, 1500, -9, TRUE},   {ID_CORNER_UPPER_LEFT, 0, 763, TRUE},
      {ID_CORNER_UPPER_LEFT, 5, 767, TRUE},      {ID_CORNER_UPPER_LEFT, 6, 767, FALSE},
      {ID_CORNER_UPPER_LEFT, 0, 762, FALSE},     {ID_CORNER_UPPER_LEFT, -1, 9000, TRUE},
  };
  for (const Case& c : cases) {
    Settings.activationCorner = c.corner;
    EXPECT_EQ(IsInActivationCorner({c.x, c.y}, desk), c.inside)
        << "corner " << c.corner << " at " << c.x << "," << c.y;
  }
}

TEST(Corner, LeftAndBottomOfTheRectangleAreNotConsulted) {
  Settings.activationCorner = ID_CORNER_LOWER_LEFT;
  EXPECT_TRUE(IsInActivationCorner({3, 3}, {100, 100, 1024, 768}));
  Settings.activationCorner = ID_CORNER_UPPER_RIGHT;
  EXPECT_TRUE(IsInActivationCorner({795, 595}, {-500, -500, 800, 600}));
}

TEST(Corner, OtherIdsNameNoCorner) {
  const RECTL desk{0, 0, 1024, 768};
  for (ULONG id : {0ul, 220ul, 225ul, 0xFFFFFFFFul, 221ul + 0x10000ul}) {
    Settings.activationCorner = id;
    for (POINTL p :
         {POINTL{0, 0}, POINTL{1023, 767}, POINTL{0, 767}, POINTL{1023, 0}, POINTL{-5, -5}})
      EXPECT_FALSE(IsInActivationCorner(p, desk)) << id;
  }
}

}  // namespace
