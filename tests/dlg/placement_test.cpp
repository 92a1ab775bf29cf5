// SPDX-License-Identifier: MIT
// Dialog placement: which reference a frame style names, and the clamp onto the screen.
#include <gtest/gtest.h>

#include "dlg/placement.h"
#include "pm/pm.h"

namespace pm::dlg {
namespace {

// The mouse bit wins when both alignment bits are set, and a style with neither falls back to the
// owner. The window and border bits in the first two rows must not sway the choice.
TEST(Placement, FrameStyleNamesTheReference) {
  struct Case {
    ULONG style;
    Align align;
  };
  const Case cases[] = {
      {WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_MOUSEALIGN | FS_DLGBORDER, Align::Pointer},
      {WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER, Align::Owner},
      {FS_SCREENALIGN, Align::Screen},
      {FS_SCREENALIGN | FS_MOUSEALIGN, Align::Pointer},
      {0, Align::Owner},
  };
  for (const Case& c : cases) EXPECT_EQ(AlignOf(c.style), c.align) << std::hex << c.style;
}

TEST(Placement, OffsetFromTheReferenceAndKeptOnTheScreen) {
  const Size screen{1024, 768};
  struct Case {
    const char* what;
    Point reference;
    Point offset;
    Size size;
    // Expected lower left corner, with y growing upward: reference plus offset, then clamped. Off
    // the right edge, 400 + 525 = 925 exceeds 1024 - 252, so x becomes 772.
    Point at;
  };
  // The last limit applied differs by axis: x ends with the floor of 0, y with the top limit,
  // hence 768 - 800 = -32 for the tall box.
  const Case cases[] = {
      {"inside", {100, 200}, {525, 198}, {252, 216}, {625, 398}},
      {"off the right edge", {400, 100}, {525, 198}, {252, 216}, {772, 298}},
      {"off the top edge", {100, 600}, {525, 198}, {252, 216}, {625, 552}},
      {"off the upper right corner", {1000, 760}, {525, 198}, {252, 216}, {772, 552}},
      {"off the lower left corner", {-50, -80}, {10, 10}, {252, 216}, {0, 0}},
      {"exactly fitting", {0, 0}, {772, 552}, {252, 216}, {772, 552}},
      // Larger than the screen: the left and top edges stay on it.
      {"too wide", {0, 0}, {50, 10}, {1100, 216}, {0, 10}},
      {"too tall", {0, 0}, {50, 10}, {252, 800}, {50, -32}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceDialog(c.reference, c.offset, c.size, screen), c.at) << c.what;
  }
}

}  // namespace
}  // namespace pm::dlg
