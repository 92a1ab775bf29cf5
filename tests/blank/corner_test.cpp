// SPDX-License-Identifier: MIT
// The activation-corner test: signed, inclusive, unequal bands, left/bottom of the rectangle
// ignored, unknown corner ids never true; on a desktop of monitors, a corner that no monitor
// shows taken at the nearest monitor's.
#include <gtest/gtest.h>

#include <algorithm>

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

TEST(Corner, ADesktopOfOneMonitorOrOfMonitorsHoldingEveryCornerIsTestedAsBefore) {
  const RECTL desk{0, 0, 1024, 768};
  // One monitor, or two side by side of the same height, or none reported.
  const RECTL whole[] = {{0, 0, 1024, 768}};
  const RECTL halves[] = {{0, 0, 512, 768}, {512, 0, 1024, 768}};
  for (ULONG corner = ID_CORNER_LOWER_LEFT; corner <= ID_CORNER_LOWER_RIGHT + 1; corner++) {
    Settings.activationCorner = corner;
    for (LONG x : {-3, 0, 4, 5, 6, 512, 1017, 1018, 1019, 1023, 1030}) {
      for (LONG y : {-3, 0, 5, 6, 300, 762, 763, 767, 800}) {
        const BOOL want = IsInActivationCorner({x, y}, desk);
        EXPECT_EQ(IsInReachableCorner({x, y}, desk, whole, 1), want)
            << corner << " " << x << "," << y;
        EXPECT_EQ(IsInReachableCorner({x, y}, desk, halves, 2), want)
            << corner << " " << x << "," << y;
        EXPECT_EQ(IsInReachableCorner({x, y}, desk, nullptr, 0), want)
            << corner << " " << x << "," << y;
      }
    }
  }
}

// Desktops of several monitors (desktop coordinates, y up), from RandR layouts.
const RECTL kDesk3200{0, 0, 3200, 1080};
// 1920x1080 beside 1280x1024, tops in line: the lower right lies on no monitor.
const RECTL kTopsInLine[] = {{0, 0, 1920, 1080}, {1920, 56, 3200, 1080}};
// The same, bottoms in line: the upper right lies on none.
const RECTL kBottomsInLine[] = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
// 1280x1024 left of 1920x1080, tops in line: the lower left lies on none.
const RECTL kSmallLeft[] = {{0, 56, 1280, 1080}, {1280, 0, 3200, 1080}};
// 1920x1080 above 1280x1024, left edges in line, on 1920x2104: the lower right lies on none,
// nearer to the lower monitor (640 px) than to the upper (1024 px).
const RECTL kDesk2104{0, 0, 1920, 2104};
const RECTL kStacked[] = {{0, 1024, 1920, 2104}, {0, 0, 1280, 1024}};
// A monitor that reaches past the desktop counts as far as it lies on it.
const RECTL kPastTheEdge[] = {{0, 0, 1920, 1080}, {1920, 56, 3500, 1200}};

struct CornerCase {
  const char* layout;
  RECTL desk;
  const RECTL* monitors;
  ULONG cMonitors;
  ULONG corner;
  POINTL want;
};

TEST(Corner, ACornerOnNoMonitorIsTakenAtTheNearestMonitorsCorner) {
  const CornerCase cases[] = {
      {"tops in line", kDesk3200, kTopsInLine, 2, ID_CORNER_LOWER_RIGHT, {3200, 56}},
      {"tops in line", kDesk3200, kTopsInLine, 2, ID_CORNER_UPPER_RIGHT, {3200, 1080}},
      {"tops in line", kDesk3200, kTopsInLine, 2, ID_CORNER_LOWER_LEFT, {0, 0}},
      {"tops in line", kDesk3200, kTopsInLine, 2, ID_CORNER_UPPER_LEFT, {0, 1080}},
      {"bottoms in line", kDesk3200, kBottomsInLine, 2, ID_CORNER_UPPER_RIGHT, {3200, 1024}},
      {"bottoms in line", kDesk3200, kBottomsInLine, 2, ID_CORNER_LOWER_RIGHT, {3200, 0}},
      {"small left", kDesk3200, kSmallLeft, 2, ID_CORNER_LOWER_LEFT, {0, 56}},
      {"small left", kDesk3200, kSmallLeft, 2, ID_CORNER_UPPER_LEFT, {0, 1080}},
      {"small left", kDesk3200, kSmallLeft, 2, ID_CORNER_LOWER_RIGHT, {3200, 0}},
      {"stacked", kDesk2104, kStacked, 2, ID_CORNER_LOWER_RIGHT, {1280, 0}},
      {"stacked", kDesk2104, kStacked, 2, ID_CORNER_UPPER_RIGHT, {1920, 2104}},
      {"stacked", kDesk2104, kStacked, 2, ID_CORNER_LOWER_LEFT, {0, 0}},
      {"past the edge", kDesk3200, kPastTheEdge, 2, ID_CORNER_LOWER_RIGHT, {3200, 56}},
      {"past the edge", kDesk3200, kPastTheEdge, 2, ID_CORNER_UPPER_RIGHT, {3200, 1080}},
      {"no monitors", kDesk3200, nullptr, 0, ID_CORNER_LOWER_RIGHT, {3200, 0}},
      {"monitors off the desktop",
       kDesk3200,
       kPastTheEdge + 1,
       0,
       ID_CORNER_UPPER_RIGHT,
       {3200, 1080}},
  };
  for (const CornerCase& c : cases) {
    const POINTL got = ReachableCorner(c.corner, c.desk, c.monitors, c.cMonitors);
    EXPECT_EQ(got.x, c.want.x) << c.layout << ", corner " << c.corner;
    EXPECT_EQ(got.y, c.want.y) << c.layout << ", corner " << c.corner;
  }
  const RECTL offDesktop[] = {{4000, 0, 5000, 1080}, {0, 2000, 100, 2100}};
  const POINTL p = ReachableCorner(ID_CORNER_LOWER_RIGHT, kDesk3200, offDesktop, 2);
  EXPECT_EQ(p.x, 3200) << "monitors that show nothing of the desktop";
  EXPECT_EQ(p.y, 0);
}

// Of many monitors, those kept for the corners give every corner as all of them do, also when
// more follow them: a table of 16 read a tableful at a time, keeping only those, ends where
// the whole list does. Random layouts (fixed seed) of up to 40 monitors, many of them on no
// corner, some past the desktop's edges, equal ones among them.
TEST(Corner, TheMonitorsKeptForTheCornersGiveWhatAllOfThemGive) {
  const RECTL desk = {0, 0, 3200, 2000};
  unsigned seed = 12345;
  auto next = [&](LONG n) {
    seed = seed * 1103515245u + 12345u;
    return (LONG)((seed >> 8) % (unsigned)n);
  };
  for (int round = 0; round < 500; round++) {
    RECTL all[40];
    const ULONG c = 1 + (ULONG)next(40);
    for (ULONG i = 0; i < c; i++) {
      const LONG x = next(3400) - 100, y = next(2200) - 100;
      all[i] = {x, y, x + 1 + next(1200), y + 1 + next(900)};
      if (i > 0 && next(8) == 0) all[i] = all[next((LONG)i)];
    }
    // The tick's way: a table of 16, filled, cut to the corners' monitors, filled again.
    RECTL table[16];
    ULONG cHave = 0, iNext = 0;
    while (iNext < c) {
      while (cHave < 16 && iNext < c) table[cHave++] = all[iNext++];
      if (iNext < c) cHave = KeepCornerMonitors(desk, table, cHave);
      ASSERT_LE(cHave, 16u);
    }
    RECTL kept[40];
    std::copy(all, all + c, kept);
    const ULONG cKept = KeepCornerMonitors(desk, kept, c);
    EXPECT_LE(cKept, 4u);
    for (ULONG corner = ID_CORNER_LOWER_LEFT; corner <= ID_CORNER_LOWER_RIGHT; corner++) {
      const POINTL want = ReachableCorner(corner, desk, all, c);
      const POINTL read = ReachableCorner(corner, desk, table, cHave);
      const POINTL cut = ReachableCorner(corner, desk, kept, cKept);
      EXPECT_TRUE(read.x == want.x && read.y == want.y && cut.x == want.x && cut.y == want.y)
          << "round " << round << ", " << c << " monitors, corner " << corner << ": " << want.x
          << "," << want.y << " from all, " << read.x << "," << read.y << " read in tables, "
          << cut.x << "," << cut.y << " from those kept";
    }
  }
}

TEST(Corner, TheBandOfATakenCornerIsTheDesktopCornersBandMoved) {
  const Case cases[] = {
      // The right monitor's lower right, 5 wide and 6 high from its bottom edge at y 56.
      {ID_CORNER_LOWER_RIGHT, 3199, 56, TRUE},
      {ID_CORNER_LOWER_RIGHT, 3195, 61, TRUE},
      {ID_CORNER_LOWER_RIGHT, 3194, 56, FALSE},
      {ID_CORNER_LOWER_RIGHT, 3199, 62, FALSE},
      {ID_CORNER_LOWER_RIGHT, 3199, 0, TRUE},
      {ID_CORNER_LOWER_RIGHT, 3199, 5, TRUE},
      // The desktop's lower right itself is no longer a corner of its own.
      {ID_CORNER_LOWER_RIGHT, 1919, 0, FALSE},
      // Corners on a monitor: as on the desktop.
      {ID_CORNER_UPPER_RIGHT, 3195, 1075, TRUE},
      {ID_CORNER_UPPER_RIGHT, 3194, 1079, FALSE},
      {ID_CORNER_LOWER_LEFT, 5, 5, TRUE},
      {ID_CORNER_LOWER_LEFT, 6, 0, FALSE},
      {ID_CORNER_UPPER_LEFT, 0, 1075, TRUE},
      {ID_CORNER_UPPER_LEFT, 0, 1074, FALSE},
  };
  for (const Case& c : cases) {
    Settings.activationCorner = c.corner;
    EXPECT_EQ(IsInReachableCorner({c.x, c.y}, kDesk3200, kTopsInLine, 2), c.inside)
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
