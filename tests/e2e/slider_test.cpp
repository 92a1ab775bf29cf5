// SPDX-License-Identifier: MIT
// The wait-time slider on a real X server: its thirteen labels on the screen, and the keyboard
// and a drag with the pointer setting the wait that the closing saves.
#include "e2e_fixture.h"

#include <cstdlib>
#include <fstream>

namespace e2e {
namespace {

constexpr uint32_t kGrey = 0xCCCCCC;

class SliderOnX : public Desktop {
 protected:
  // Starts the program (unless `start` is false) and finds the slider: at (50, 50) from the
  // client's lower-left corner, 350 x 50. `left`, `top`: its upper-left pixel in root
  // coordinates.
  void StartAndFindSlider(bool start = true) {
    if (start) StartApp();
    const Window w = MainWindow();
    // The keys that follow go to the window with the focus.
    if (start) {
      ASSERT_TRUE(WaitFocus(w)) << "the main window did not get the focus";
    }
    // The window manager may still be fitting the window into its frame: look until the
    // settings load has built the slider and the arm's black border stands on increment 5.
    ASSERT_TRUE(WaitFor([&] {
      XWindowAttributes a;
      XGetWindowAttributes(dpy, w, &a);
      Window child;
      int x = 0, y = 0;
      XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
      left = x + 50;
      top = y + a.height - 100;
      return Pixel(IncrementX(5) - 5, ArmY()) == 0 && Pixel(IncrementX(5) - 6, ArmY()) != 0;
    })) << "no slider arm on increment 5";
  }
  // Root x of increment n; root y of a slider row counted up from its bottom, as PM does.
  int IncrementX(int n) const { return left + 8 + 5 * n; }
  int RowY(int pmY) const { return top + 49 - pmY; }
  int ArmY() const { return RowY(10); }

  void Click(int x, int y) {
    server->Xdotool({"mousemove", std::to_string(x), std::to_string(y)});
    server->Xdotool({"click", "1"});
  }

  // Waits for a tick to read the arm back, then closes the window as its Close button does.
  std::string CloseAfterATick() {
    EXPECT_TRUE(WaitTicks(2));
    CloseThroughWindowManager();
    EXPECT_EQ(WaitExit(), 0);
    return Profile();
  }

  int left = 0, top = 0;
};

TEST_F(SliderOnX, TheMainWindowShowsTheSliderWithThirteenLabels) {
  StartAndFindSlider();
  // The window manager may move the window once more after the first paint: look at a screen
  // that has stood still, and find the slider on it again.
  const xenv::Screenshot shot = StillScreen();
  ASSERT_GT(shot.width, 0);
  StartAndFindSlider(false);
  if (const char* dir = std::getenv("NOCTRA_SHOTS")) {
    std::ofstream ppm(std::string(dir) + "/slider-x11.ppm", std::ios::binary);
    ppm << "P6\n" << shot.width << " " << shot.height << "\n255\n";
    for (uint32_t p : shot.pixels) ppm.put(char(p >> 16)).put(char(p >> 8)).put(char(p));
  }
  auto ink = [&](int x, int y) { return (shot.At(x, y) & 0xFFFFFF) != kGrey; };
  // Above the ticks: one label at each of 0, 5, ... 60, centred on it, and nothing between.
  int labels = 0;
  for (int n = 0; n <= 60; n += 5) {
    int lo = 1 << 20, hi = -1;
    for (int x = IncrementX(n) - 12; x <= IncrementX(n) + 12; ++x)
      for (int y = RowY(49); y <= RowY(25); ++y)
        if (ink(x, y)) {
          lo = std::min(lo, x);
          hi = std::max(hi, x);
        }
    if (hi < lo) continue;
    ++labels;
    EXPECT_LE(std::abs(lo + hi - 2 * IncrementX(n)), 2) << "label " << n;
  }
  EXPECT_EQ(labels, 13);
  for (int y = RowY(49); y <= RowY(24); ++y) EXPECT_FALSE(ink(IncrementX(2) + 2, y)) << y;
  // The ticks, 5 px apart.
  for (int n = 0; n <= 60; ++n) EXPECT_EQ(shot.At(IncrementX(n), RowY(21)) & 0xFFFFFF, 0u) << n;
  EXPECT_EQ(shot.At(IncrementX(7) + 2, RowY(21)) & 0xFFFFFF, kGrey);
}

TEST_F(SliderOnX, ClickAndEndSaveSixty) {
  StartAndFindSlider();
  Click(IncrementX(5), ArmY());  // the arm: a click gives the focus and moves nothing
  Key("End");
  EXPECT_TRUE(WaitFor([&] { return Pixel(IncrementX(60) - 5, ArmY()) == 0; }))
      << "the arm did not go to the end";
  const std::string ini = CloseAfterATick();
  EXPECT_NE(ini.find("\"Time To Wait\" = \"<\""), std::string::npos) << ini;
}

TEST_F(SliderOnX, HomeThenRightTwiceSavesTwo) {
  StartAndFindSlider();
  Click(IncrementX(5), ArmY());
  Key("Home");
  Key("Right");
  Key("Right");
  const std::string ini = CloseAfterATick();
  EXPECT_NE(ini.find("\"Time To Wait\" = \"\\x02\""), std::string::npos) << ini;
}

// A keyboard user's slider after a blanking: the blank window held the input focus; when it
// goes, the main window has it again, and its keys reach the slider that Tab reached.
TEST_F(SliderOnX, TabThenABlankingThenRightSavesSix) {
  StartAndFindSlider();
  const Window main = MainWindow();
  Move(900, 650);  // off the main window and out of the (lower-left) corner
  ASSERT_TRUE(WaitTicks(2));
  Key("Tab");
  Move(2, 765);
  ASSERT_TRUE(WaitFor([&] { return Cover() != 0; })) << "no blank window";
  // Away from the corner, so nothing blanks again; the key or the move ends it, whichever a
  // tick meets first.
  Move(900, 650);
  Key("space");
  ASSERT_TRUE(WaitFor([&] { return Cover() == 0; })) << "the blanking did not end";
  ASSERT_TRUE(WaitFocus(main)) << "the main window did not get the focus back";
  Key("Right");
  EXPECT_TRUE(WaitFor([&] { return Pixel(IncrementX(6) - 5, ArmY()) == 0; }))
      << "the arm did not move to 6";
  if (const char* dir = std::getenv("NOCTRA_SHOTS")) {
    const xenv::Screenshot shot = StillScreen();
    std::ofstream ppm(std::string(dir) + "/slider-after-blanking-x11.ppm", std::ios::binary);
    ppm << "P6\n" << shot.width << " " << shot.height << "\n255\n";
    for (uint32_t p : shot.pixels) ppm.put(char(p >> 16)).put(char(p >> 8)).put(char(p));
  }
  const std::string ini = CloseAfterATick();
  EXPECT_NE(ini.find("\"Time To Wait\" = \"\\x06\""), std::string::npos) << ini;
}

TEST_F(SliderOnX, DraggingTheArmToThirtySavesThirty) {
  StartAndFindSlider();
  server->Xdotool({"mousemove", std::to_string(IncrementX(5)), std::to_string(ArmY())});
  server->Xdotool({"mousedown", "1"});
  server->Xdotool({"mousemove", std::to_string(IncrementX(18)), std::to_string(ArmY() + 3)});
  server->Xdotool({"mousemove", std::to_string(IncrementX(30) + 1), std::to_string(ArmY() + 5)});
  server->Xdotool({"mouseup", "1"});
  EXPECT_TRUE(WaitFor([&] { return Pixel(IncrementX(30) - 5, ArmY()) == 0; }))
      << "the arm did not come to rest on 30";
  const std::string ini = CloseAfterATick();
  EXPECT_NE(ini.find("\"Time To Wait\" = \"\\x1E\""), std::string::npos) << ini;
}

}  // namespace
}  // namespace e2e
