// SPDX-License-Identifier: MIT
// The rendering extension: the formats read from the server's list, and what translucent fills,
// images and clips look like when the requests reach the server.
#include "host_fixture.h"

#include <X11/Xutil.h>
#include <xcb/render.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "gpi/font.h"
#include "gpi/text.h"
#include "host/headless/raster.h"
#include "host/x11/x11_decode.h"

namespace x11test {
namespace {

using pm::host::x11::FindFormats;
using pm::host::x11::PictFormats;

// One entry of the server's format list: id, type, depth, then shift and mask of red, green,
// blue and alpha.
struct Format {
  uint32_t id;
  uint8_t type, depth;
  std::array<uint16_t, 8> channels;
};
constexpr Format kRgb24 = {
    0x21, XCB_RENDER_PICT_TYPE_DIRECT, 24, {16, 0xFF, 8, 0xFF, 0, 0xFF, 0, 0}};
constexpr Format kA8 = {0x22, XCB_RENDER_PICT_TYPE_DIRECT, 8, {0, 0, 0, 0, 0, 0, 0, 0xFF}};
constexpr Format kArgb32 = {
    0x23, XCB_RENDER_PICT_TYPE_DIRECT, 32, {16, 0xFF, 8, 0xFF, 0, 0xFF, 24, 0xFF}};
constexpr Format kRgba32 = {
    0x24, XCB_RENDER_PICT_TYPE_DIRECT, 32, {24, 0xFF, 16, 0xFF, 8, 0xFF, 0, 0xFF}};
constexpr Format kIndexed8 = {0x25, XCB_RENDER_PICT_TYPE_INDEXED, 8, {0, 0, 0, 0, 0, 0, 0, 0}};
// Colour shifts without bits: still the alpha-only layout.
constexpr Format kA8Shifted = {0x26, XCB_RENDER_PICT_TYPE_DIRECT, 8, {3, 0, 5, 0, 7, 0, 0, 0xFF}};
constexpr Format kA8Again = {0x27, XCB_RENDER_PICT_TYPE_DIRECT, 8, {0, 0, 0, 0, 0, 0, 0, 0xFF}};

template <typename T>
void Append(std::vector<unsigned char>& b, T v) {
  const size_t at = b.size();
  b.resize(at + sizeof v);
  std::memcpy(b.data() + at, &v, sizeof v);
}

// A reply of one screen whose depths each list (visual, format) pairs.
using Depth = std::vector<std::pair<uint32_t, uint32_t>>;
std::vector<unsigned char> Reply(const std::vector<Format>& formats,
                                 const std::vector<Depth>& depths) {
  std::vector<unsigned char> b(32, 0);
  b[0] = 1;
  size_t visuals = 0;
  for (const Depth& d : depths) visuals += d.size();
  const uint32_t counts[] = {uint32_t(formats.size()), 1, uint32_t(depths.size()),
                             uint32_t(visuals), 0};
  std::memcpy(b.data() + 8, counts, sizeof counts);
  for (const Format& f : formats) {
    Append<uint32_t>(b, f.id);
    Append<uint8_t>(b, f.type);
    Append<uint8_t>(b, f.depth);
    Append<uint16_t>(b, 0);
    for (uint16_t c : f.channels) Append<uint16_t>(b, c);
    Append<uint32_t>(b, 0);  // colormap
  }
  Append<uint32_t>(b, uint32_t(depths.size()));
  Append<uint32_t>(b, 0);  // fallback format
  for (const Depth& d : depths) {
    Append<uint8_t>(b, 24);
    Append<uint8_t>(b, 0);
    Append<uint16_t>(b, uint16_t(d.size()));
    Append<uint32_t>(b, 0);
    for (auto [visual, format] : d) {
      Append<uint32_t>(b, visual);
      Append<uint32_t>(b, format);
    }
  }
  const uint32_t words = uint32_t((b.size() - 32) / 4);
  std::memcpy(b.data() + 4, &words, sizeof words);
  return b;
}

bool Same(const PictFormats& a, const PictFormats& b) {
  return a.a8 == b.a8 && a.argb32 == b.argb32 && a.visual == b.visual;
}

TEST(RenderFormats, TheFirstOfEachLayoutAndTheVisualsOwn) {
  const struct {
    const char* what;
    std::vector<Format> formats;
    std::vector<Depth> depths;
    uint32_t visual;
    PictFormats want;
  } cases[] = {
      {"the usual list", {kRgb24, kA8, kArgb32}, {{{0x40, 0x21}}}, 0x40, {0x22, 0x23, 0x21}},
      {"first match wins", {kA8Again, kA8, kArgb32}, {{{0x40, 0x21}}}, 0x40, {0x27, 0x23, 0x21}},
      {"other layouts are not taken", {kIndexed8, kRgba32, kRgb24}, {}, 0x40, {0, 0, 0}},
      {"colour shifts without bits", {kA8Shifted}, {}, 0, {0x26, 0, 0}},
      {"the visual in a later depth",
       {kRgb24, kArgb32},
       {{{0x41, 0x23}}, {{0x42, 0x24}, {0x40, 0x21}}},
       0x40,
       {0, 0x23, 0x21}},
      {"a visual the server does not list", {kA8}, {{{0x41, 0x21}}}, 0x40, {0x22, 0, 0}},
  };
  for (const auto& c : cases) {
    const auto reply = Reply(c.formats, c.depths);
    const PictFormats got = FindFormats(reply, c.visual);
    EXPECT_TRUE(Same(got, c.want))
        << c.what << ": " << got.a8 << " " << got.argb32 << " " << got.visual;
  }
}

TEST(RenderFormats, AReplyShorterThanItsCountsGivesNothing) {
  const auto whole = Reply({kRgb24, kA8, kArgb32}, {{{0x40, 0x21}, {0x41, 0x21}}});
  ASSERT_TRUE(Same(FindFormats(whole, 0x41), {0x22, 0x23, 0x21}));
  // Cut anywhere, from the header to the last visual: nothing is read past the end.
  for (size_t size = 0; size < whole.size(); size += 4) {
    EXPECT_TRUE(Same(FindFormats({whole.data(), size}, 0x41), {})) << size;
  }
  // Counts that would wrap a size computation.
  const uint32_t lots = 0xFFFFFFFF;
  for (size_t at : {size_t{8}, size_t{12}}) {
    auto bad = whole;
    std::memcpy(bad.data() + at, &lots, sizeof lots);
    EXPECT_TRUE(Same(FindFormats(bad, 0x41), {})) << at;
  }
}

constexpr int32_t kCx = 200, kCy = 60;

class RenderPixels : public HostTest {
 protected:
  // A frame along the screen's lower-left corner, shown and exposed, to paint into.
  WindowId ShownWindow(const char* name) {
    WindowSpec ws;
    ws.outer = {0, 768 - kCy, kCx, kCy};
    ws.title = name;
    ws.className = name;
    const WindowId w = host->CreateWindow(ws);
    host->Show(w, true);
    EXPECT_TRUE(PumpUntil([&] { return rec.Count(Event::Exposed) > 0; }));
    return w;
  }
};

// An 8 x 8 image whose alpha and colours change across it, fully clear in one corner.
std::array<Argb, 64> Gradient() {
  std::array<Argb, 64> px{};
  for (uint32_t row = 0; row < 8; ++row) {
    for (uint32_t col = 0; col < 8; ++col) {
      const uint32_t a = (row * 8 + col) * 4;  // 0 .. 252
      px[row * 8 + col] = (a << 24) | ((col * 32) << 16) | ((255 - row * 32) << 8) | 0x80;
    }
  }
  return px;
}

void PaintImages(Surface& s, const Image& image) {
  s.SetClip({0, 0, kCx, kCy});
  s.FillRect({0, 0, kCx, kCy}, 0xFFE0E0E0);
  s.DrawImage({10, 10}, image);
  s.DrawImage({30, 40}, image);
  // Half of this one is outside the clip.
  s.SetClip({0, 0, 64, kCy});
  s.DrawImage({60, 20}, image);
}

uint32_t Channel(uint32_t v, int shift) { return (v >> shift) & 0xFF; }

// Compares each channel of the window's pixels with `want`, within `steps` (one a blend).
int Differ(Display* probe, Window w, const std::function<uint32_t(int, int)>& want, int& worst,
           int steps = 1) {
  XImage* img = XGetImage(probe, w, 0, 0, kCx, kCy, AllPlanes, ZPixmap);
  if (img == nullptr) return -1;
  int differ = 0;
  worst = 0;
  for (int y = 0; y < kCy; ++y) {
    for (int x = 0; x < kCx; ++x) {
      const uint32_t xp = XGetPixel(img, x, y) & 0xFFFFFF;
      const uint32_t hp = want(x, y);
      for (int shift : {0, 8, 16}) {
        const int d = std::abs(int(Channel(xp, shift)) - int(Channel(hp, shift)));
        worst = std::max(worst, d);
        differ += d > steps;
      }
    }
  }
  XDestroyImage(img);
  return differ;
}

TEST_F(RenderPixels, ImagesBlendAsOnTheHeadlessRaster) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  const WindowId w = ShownWindow("images");
  ASSERT_FALSE(HasFailure());
  const auto px = Gradient();
  const Image image{8, 8, px};
  Surface* s = host->BeginPaint(w);
  ASSERT_NE(s, nullptr);
  PaintImages(*s, image);
  host->EndPaint(w);
  SyncHost();

  pm::host::headless::Raster raster;
  raster.Resize(kCx, kCy, 0);
  pm::host::headless::RasterSurface rs(raster);
  PaintImages(rs, image);
  int worst = 0;
  EXPECT_EQ(
      Differ(
          probe, Xid(w), [&](int x, int y) { return raster.At(x, kCy - 1 - y) & 0xFFFFFF; }, worst),
      0)
      << "worst channel difference " << worst;
  // The clip cut the third image: its right half is background.
  EXPECT_EQ(PixelAt(66, kCy - 1 - 24), 0xE0E0E0u);
}

// Coverage masks: one of the moment drawn twice from the same memory with other contents (a
// disc of another size: each drawing shows its own), and runs of glyphs from a table, which
// overlap (the second blends over the first) and come again in another colour and clip.
std::array<uint8_t, 100> Ramp(uint8_t step) {
  std::array<uint8_t, 100> a{};
  for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<uint8_t>((i * step) & 0xFF);
  return a;
}
const std::array<uint8_t, 100> kGlyphA = Ramp(3);
const std::array<uint8_t, 100> kGlyphB = Ramp(7);

void PaintMasks(Surface& s) {
  s.SetClip({0, 0, kCx, kCy});
  s.FillRect({0, 0, kCx, kCy}, 0xFFF0F0F0);
  std::array<uint8_t, 100> scratch = Ramp(11);
  s.DrawMask({5, 5}, {10, 10, scratch}, 0xFF203040);
  scratch = Ramp(13);
  s.DrawMask({5, 30}, {10, 10, scratch}, 0xFF203040);
  const PlacedGlyph run[] = {
      {{30, 10}, {10, 10, kGlyphA}}, {{36, 14}, {10, 10, kGlyphB}}, {{50, 10}, {10, 10, kGlyphA}}};
  s.DrawGlyphs(run, 0xFF800000);
  s.SetClip({0, 0, 85, kCy});
  const PlacedGlyph again[] = {{{70, 30}, {10, 10, kGlyphB}}, {{80, 30}, {10, 10, kGlyphA}}};
  s.DrawGlyphs(again, 0xFF0000C0);
}

TEST_F(RenderPixels, MasksAndGlyphRunsBlendAsOnTheHeadlessRaster) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  const WindowId w = ShownWindow("masks");
  ASSERT_FALSE(HasFailure());
  Surface* s = host->BeginPaint(w);
  ASSERT_NE(s, nullptr);
  PaintMasks(*s);
  host->EndPaint(w);
  SyncHost();

  pm::host::headless::Raster raster;
  raster.Resize(kCx, kCy, 0);
  pm::host::headless::RasterSurface rs(raster);
  PaintMasks(rs);
  int worst = 0;
  // Where two glyphs overlap, two blends: each may round a step apart.
  EXPECT_EQ(Differ(
                probe, Xid(w), [&](int x, int y) { return raster.At(x, kCy - 1 - y) & 0xFFFFFF; },
                worst, 2),
            0)
      << "worst channel difference " << worst;
}

// Translucent fills go through the extension (opaque ones through a GC): each channel is the
// colour's over the background's by the colour's alpha, and only inside the clip.
TEST_F(RenderPixels, TranslucentFillsBlendInsideTheClip) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  const WindowId w = ShownWindow("fills");
  ASSERT_FALSE(HasFailure());
  constexpr Argb kBack = 0xFFFFFFFF, kRed = 0x80FF0000, kBlue = 0x400000FF, kGreen = 0xC000A000;
  Surface* s = host->BeginPaint(w);
  ASSERT_NE(s, nullptr);
  s->SetClip({0, 0, kCx, kCy});
  s->FillRect({0, 0, kCx, kCy}, kBack);
  s->FillRect({10, 10, 60, 30}, kRed);
  s->FillRect({40, 20, 60, 30}, kBlue);  // partly over the red
  s->SetClip({150, 0, 20, kCy});
  s->FillRect({120, 5, 70, 50}, kGreen);  // cut by the clip
  host->EndPaint(w);
  SyncHost();

  auto over = [](uint32_t dst, Argb src) {
    const uint32_t a = src >> 24;
    uint32_t out = 0;
    for (int shift : {0, 8, 16})
      out |= ((Channel(src, shift) * a + Channel(dst, shift) * (255 - a) + 127) / 255) << shift;
    return out;
  };
  auto inside = [](int x, int pmY, int x0, int y0, int cx, int cy) {
    return x >= x0 && x < x0 + cx && pmY >= y0 && pmY < y0 + cy;
  };
  auto want = [&](int x, int y) {
    const int pmY = kCy - 1 - y;
    uint32_t p = kBack & 0xFFFFFF;
    if (inside(x, pmY, 10, 10, 60, 30)) p = over(p, kRed);
    if (inside(x, pmY, 40, 20, 60, 30)) p = over(p, kBlue);
    if (inside(x, pmY, 150, 5, 20, 50)) p = over(p, kGreen);
    return p;
  };
  int worst = 0;
  EXPECT_EQ(Differ(probe, Xid(w), want, worst), 0) << "worst channel difference " << worst;
}

}  // namespace
}  // namespace x11test
