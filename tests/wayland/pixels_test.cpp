// SPDX-License-Identifier: MIT
// The main window's client area on sway, pixel for pixel as the headless host draws it (whose
// layout is the X11 tests' desktop's): the same raster, the same fonts, the same insets.
#include <vector>

#include "support/app_run.h"
#include "wayland/session.h"

namespace wltest {
namespace {

using pm::host::WindowId;
using pm::host::headless::HeadlessHost;

// The main window's content as the whole program draws it on the headless host, 0xRRGGBB rows
// top to bottom.
std::vector<uint32_t> HeadlessMainWindow(int& cx, int& cy) {
  std::vector<uint32_t> rows;
  test::AppRun app;
  app.host.Then("look", [&](HeadlessHost& h) {
    for (WindowId id : h.Windows()) {
      const auto* w = h.Find(id);
      if (w->title != "Tarvo's Noctra!") continue;
      cx = w->content.cx(), cy = w->content.cy();
      for (int y = cy - 1; y >= 0; --y)
        for (int x = 0; x < cx; ++x) rows.push_back(w->content.At(x, y) & 0xFFFFFF);
    }
  });
  app.Run();
  return rows;
}

class PixelsOnSway : public Session {};

TEST_F(PixelsOnSway, MainWindowAsTheHeadlessHostDrawsIt) {
  int cx = 0, cy = 0;
  const std::vector<uint32_t> want = HeadlessMainWindow(cx, cy);
  ASSERT_EQ(want.size(), static_cast<size_t>(cx) * cy);
  ASSERT_GT(cx, 0);
  pointer->Move(900, 650);  // the pointer's image is in the screenshots: off the window
  StartApp();
  const Box c = Shown("Tarvo's Noctra!");
  ASSERT_EQ(c.cx, cx);
  ASSERT_EQ(c.cy, cy);
  Keep("main");
  const Shot s = Grim();
  int wrong = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < cy; ++y)
    for (int x = 0; x < cx; ++x)
      if (s.At(c.x + x, c.y + y) != want[static_cast<size_t>(y) * cx + x] && wrong++ == 0)
        firstX = x, firstY = y;
  EXPECT_EQ(wrong, 0) << "first at " << firstX << ", " << firstY;
}

}  // namespace
}  // namespace wltest
