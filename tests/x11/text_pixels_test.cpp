// SPDX-License-Identifier: MIT
// Text looks the same on both hosts: the same glyph tables drawn through the X11 surface
// (the rendering extension on the server) and through the headless raster give the same pixels.
#include "host_fixture.h"

#include <X11/Xutil.h>

#include <cstdlib>

#include "gpi/font.h"
#include "gpi/text.h"
#include "host/headless/raster.h"

namespace x11test {
namespace {

using pm::host::headless::Raster;
using pm::host::headless::RasterSurface;

class TextPixels : public HostTest {};

void Paint(Surface& s, int32_t cx, int32_t cy) {
  s.SetClip({0, 0, cx, cy});
  s.FillRect({0, 0, cx, cy}, 0xFFCCCCCC);
  const auto& sys = pm::gpi::SystemFont();
  pm::gpi::DrawString(s, sys, {4, 40}, "Tarvo's Noctra! Info . . . OK", 0xFF000000);
  const auto* tms = pm::gpi::FindFont("8.Tms Rmn");
  ASSERT_NE(tms, nullptr);
  pm::gpi::DrawString(s, *tms, {4, 12}, "0 5 10 15 20 25 30 35 40 45 50 55 60", 0xFF000080);
}

TEST_F(TextPixels, SameOnX11AsHeadless) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  constexpr int32_t cx = 300, cy = 60;
  WindowSpec spec;
  spec.outer = {0, 768 - cy, cx, cy};  // X: top-left at (0, 0)
  spec.title = "text";
  spec.className = "text";
  const WindowId w = host->CreateWindow(spec);
  host->Show(w, true);
  ASSERT_TRUE(PumpUntil([&] { return rec.Count(Event::Exposed) > 0; }));
  Surface* s = host->BeginPaint(w);
  ASSERT_NE(s, nullptr);
  Paint(*s, cx, cy);
  host->EndPaint(w);
  SyncHost();

  Raster raster;
  raster.Resize(cx, cy, 0);
  RasterSurface rs(raster);
  Paint(rs, cx, cy);

  XImage* img = XGetImage(probe, Xid(w), 0, 0, cx, cy, AllPlanes, ZPixmap);
  ASSERT_NE(img, nullptr);
  int differ = 0, ink = 0, worst = 0;
  for (int y = 0; y < cy; ++y) {
    for (int x = 0; x < cx; ++x) {
      const uint32_t xp = XGetPixel(img, x, y) & 0xFFFFFF;
      const uint32_t hp = raster.At(x, cy - 1 - y) & 0xFFFFFF;
      ink += hp != 0xCCCCCC;
      for (int shift : {0, 8, 16}) {
        const int d = std::abs(static_cast<int>((xp >> shift) & 0xFF) -
                               static_cast<int>((hp >> shift) & 0xFF));
        worst = std::max(worst, d);
        differ += d > 1;
      }
    }
  }
  XDestroyImage(img);
  EXPECT_GT(ink, 500);
  // Blending may round differently by one step; nothing more.
  EXPECT_EQ(differ, 0) << "worst channel difference " << worst;
}

}  // namespace
}  // namespace x11test
