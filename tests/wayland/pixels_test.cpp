// SPDX-License-Identifier: MIT
// The main window's client area on sway and KWin, pixel for pixel as the headless host draws it
// (whose layout is the X11 tests' desktop's): the same raster, the same fonts, the same insets.
#include <algorithm>
#include <vector>

#include "noctra_ids.h"
#include "support/app_run.h"
#include "wayland/session.h"

namespace wltest {
namespace {

using pm::host::WindowId;
using pm::host::headless::HeadlessHost;

// A window's content as the whole program draws it on the headless host, 0xRRGGBB rows top to
// bottom; `command` (a menu item, 0 for none) is chosen first.
std::vector<uint32_t> Headless(const std::string& title, USHORT command, int& cx, int& cy) {
  std::vector<uint32_t> rows;
  test::AppRun app;
  app.host.Then("choose", [&](HeadlessHost&) {
    if (command)
      WinPostMsg(WinWindowFromID(hwndMainFrame, FID_CLIENT), WM_COMMAND, MPFROMSHORT(command), 0);
  });
  app.host.Then("look", [&](HeadlessHost& h) {
    for (WindowId id : h.Windows()) {
      const auto* w = h.Find(id);
      if (w->title != title) continue;
      cx = w->content.cx(), cy = w->content.cy();
      for (int y = cy - 1; y >= 0; --y)
        for (int x = 0; x < cx; ++x) rows.push_back(w->content.At(x, y) & 0xFFFFFF);
    }
  });
  app.Run();
  return rows;
}

// A window and how to open it on the compositor: its menu title's place in the bar and its item's
// in the pull-down (none for the main window), from the main window's content.
struct Drawn {
  const char* name;
  const char* title;
  USHORT command;
  int titleX, itemY;
};

void PrintTo(const Drawn& d, std::ostream* os) { *os << d.name; }

class Pixels : public OnDesk<std::tuple<Kind, Drawn>> {};

TEST_P(Pixels, AsTheHeadlessHostDrawsIt) {
  const Drawn& d = std::get<1>(GetParam());
  int cx = 0, cy = 0;
  const std::vector<uint32_t> want = Headless(d.title, d.command, cx, cy);
  ASSERT_GT(cx, 0);
  ASSERT_EQ(want.size(), static_cast<size_t>(cx) * cy);
  pointer->Move(900, 650);  // the pointer's image is in the screenshots: off the windows
  StartApp();
  const Box m = Shown("Tarvo's Noctra!");
  ASSERT_GT(m.cx, 0);
  if (d.command) {
    const Shot before = Shoot();
    pointer->Move(m.x + d.titleX, m.y + 12);
    pointer->Click();
    // Onto the item once its pull-down is there.
    ASSERT_TRUE(
        WaitFor([&] { return Differs(before, Shoot(), m.x + d.titleX, m.y + 40, 60, 60); }));
    pointer->Move(m.x + d.titleX + 20, m.y + d.itemY);
    pointer->Click();
    pointer->Move(1000, 20);
  }
  const Box c = Shown(d.title);
  ASSERT_EQ(c.cx, cx);
  ASSERT_EQ(c.cy, cy);
  Keep(std::string("pixels-") + d.name);
  const Shot s = Shoot();
  // Where the content begins, near where sway's tree says (its rectangles count a title bar
  // inside or outside, as the window's border style has it): the place that matches best.
  auto Wrong = [&](int ox, int oy) {
    int wrong = 0;
    for (int y = 0; y < cy; ++y)
      for (int x = 0; x < cx; ++x) {
        const int sx = ox + x, sy = oy + y;
        if (sx < 0 || sy < 0 || sx >= s.cx || sy >= s.cy ||
            s.At(sx, sy) != want[static_cast<size_t>(y) * cx + x])
          ++wrong;
      }
    return wrong;
  };
  int best = cx * cy;
  for (int dy = 0; dy <= 30 && best > 0; ++dy)
    for (int dx = -3; dx <= 3 && best > 0; ++dx) best = std::min(best, Wrong(c.x + dx, c.y + dy));
  EXPECT_EQ(best, 0) << "pixels unlike the headless host's, at the best place";
}

INSTANTIATE_TEST_SUITE_P(
    Windows, Pixels,
    ::testing::Combine(Desks(), ::testing::Values(Drawn{"main", "Tarvo's Noctra!", 0, 0, 0},
                                                  Drawn{"corner", "Activation Corner",
                                                        IDM_ACTIVATION_CORNER, 40, 46},
                                                  Drawn{"about", "About Tarvo's Noctra!", IDM_ABOUT,
                                                        148, 138})),
    [](const auto& info) {
      return KindName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace wltest
