// SPDX-License-Identifier: MIT
// Composes the About picture on a true-colour canvas, back to front: sky with clouds,
// the translucent words "for OS/2", the script logo with its red and yellow rims and a
// soft shadow, the monogram; then fits the palette and dithers to 16 colours.
#include "about.h"

#include <algorithm>
#include <cmath>

#include "canvas.h"
#include "noise.h"
#include "quantise.h"
#include "text.h"

namespace art {
namespace {

constexpr int W = kAboutWidth;
constexpr int H = kAboutHeight;
constexpr std::uint64_t kCloudSeed = 0x4E6F637472613230ull;

// Palette slots: 12 fitted sky colours, then the four fixed accents.
constexpr int kSkyColours = 12;
constexpr Rgb kNearBlack = {16, 16, 24};
constexpr Rgb kDarkGrey = {72, 76, 88};
constexpr Rgb kRed = {204, 28, 32};
constexpr Rgb kYellow = {252, 212, 36};

Colour C(Rgb c) { return {float(c.r), float(c.g), float(c.b)}; }

float SmoothStep(float a, float b, float x) {
  const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

void PaintSky(Canvas& canvas) {
  const ValueNoise noise(kCloudSeed);
  const Colour zenith = {104, 156, 222};
  const Colour horizon = {196, 220, 246};
  const Colour cloud_lit = {252, 253, 255};
  const Colour cloud_shade = {176, 194, 222};
  for (int y = 0; y < H; ++y) {
    const float v = static_cast<float>(y) / (H - 1);
    const Colour sky = Lerp(zenith, horizon, std::pow(v, 0.8f));
    for (int x = 0; x < W; ++x) {
      // Clouds are stretched sideways; density rises towards the horizon.
      const float nx = static_cast<float>(x) / 150.0f, ny = static_cast<float>(y) / 70.0f;
      const float n = noise.Fractal(nx, ny, 6, 0.5f);
      const float density = SmoothStep(0.50f - 0.10f * v, 0.72f, n);
      // Light from above: where the cloud thins upwards, it is lit.
      const float above = noise.Fractal(nx, ny - 0.12f, 6, 0.5f);
      const float lit = std::clamp(0.55f + (n - above) * 6.0f, 0.0f, 1.0f);
      const Colour cloud = Lerp(cloud_shade, cloud_lit, lit);
      canvas.ref(x, y) = Lerp(sky, cloud, density * 0.92f);
    }
  }
}

// An antialiased ring centred on (cx, cy).
Mask Ring(float cx, float cy, float radius, float thickness) {
  Mask m(W, H);
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const float d =
          std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
      m.ref(x, y) = std::clamp(thickness / 2 + 0.5f - std::fabs(d - radius), 0.0f, 1.0f);
    }
  }
  return m;
}

// A tapered brush stroke along a quadratic Bezier curve from p0 to p2, thickest mid-way.
struct Point {
  float x, y;
};

Mask Swash(Point p0, Point p1, Point p2, float max_radius) {
  Mask m(W, H);
  constexpr int kSteps = 600;
  for (int i = 0; i <= kSteps; ++i) {
    const float t = static_cast<float>(i) / kSteps, u = 1.0f - t;
    const float cx = u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x;
    const float cy = u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y;
    const float rise = std::max(0.0f, std::sin(3.14159265f * t));  // sin(pi) is a hair below 0
    const float radius = 0.4f + max_radius * std::pow(rise, 0.8f);
    const int r = static_cast<int>(std::ceil(radius)) + 1;
    for (int y = static_cast<int>(cy) - r; y <= static_cast<int>(cy) + r; ++y) {
      for (int x = static_cast<int>(cx) - r; x <= static_cast<int>(cx) + r; ++x) {
        if (x < 0 || y < 0 || x >= W || y >= H) continue;
        const float d =
            std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
        m.ref(x, y) = std::max(m.at(x, y), std::clamp(radius + 0.5f - d, 0.0f, 1.0f));
      }
    }
  }
  return m;
}

Mask Max(const Mask& a, const Mask& b) {
  Mask m(W, H);
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) m.ref(x, y) = std::max(a.at(x, y), b.at(x, y));
  }
  return m;
}

}  // namespace

std::string AboutPicture(const AboutFonts& fonts, IndexedImage& out) {
  Font script_small, script_large, sans_large, monogram_font;
  for (auto [font, path, px] :
       {std::tuple{&script_small, &fonts.script, 68}, std::tuple{&script_large, &fonts.script, 128},
        std::tuple{&sans_large, &fonts.sans, 118}, std::tuple{&monogram_font, &fonts.sans, 15}}) {
    if (std::string err = font->Open(*path, px); !err.empty()) return err;
  }

  Canvas canvas(W, H);
  PaintSky(canvas);

  // "for OS/2": large, white, translucent, behind everything else, with a faint emboss.
  Mask words(W, H);
  sans_large.Draw("for OS/2", (W - sans_large.Advance("for OS/2")) / 2, 286, words);
  canvas.Paint(words.Blurred(1).Shifted(2, 2), {60, 100, 160}, 0.30f);
  canvas.Paint(words, {255, 255, 255}, 0.55f);

  // The logo: "Tarvo's" above, "Noctra!" large below, both in script, black inside a red
  // rim inside a yellow one, casting a soft shadow onto the sky.
  Mask logo(W, H);
  script_small.Draw("Tarvo's", 44, 80, logo);
  script_large.Draw("Noctra!", (W - script_large.Advance("Noctra!")) / 2 + 16, 196, logo);
  // A red brush stroke sweeps under "Noctra!" and takes the same yellow rim.
  const Mask swash = Swash({118, 226}, {270, 246}, {452, 206}, 4.0f);
  const Mask red_rim = Max(logo.Dilated(2.0f), swash);
  const Mask yellow_rim = Max(logo, swash).Dilated(4.5f);
  canvas.Paint(yellow_rim.Blurred(3).Shifted(5, 6), {50, 80, 140}, 0.40f);
  canvas.Paint(yellow_rim, C(kYellow));
  canvas.Paint(red_rim, C(kRed));
  canvas.Paint(logo, C(kNearBlack));

  // Monogram in the lower-right corner: the initials in a ring.
  const float mx = W - 26.0f, my = H - 24.0f;
  Mask mono = Ring(mx, my, 16.0f, 1.6f);
  const std::string initials = "TN";
  monogram_font.Draw(initials, static_cast<int>(mx) - monogram_font.Advance(initials) / 2 - 1,
                     static_cast<int>(my) + 5, mono);
  canvas.Paint(mono, C(kDarkGrey));

  const Mask flat = Max(yellow_rim, mono).Dilated(1.0f);

  Palette16 palette{};
  const std::vector<Rgb> sky = FitColours(canvas, flat, kSkyColours);
  std::copy(sky.begin(), sky.end(), palette.begin());
  palette[12] = kNearBlack;
  palette[13] = kDarkGrey;
  palette[14] = kRed;
  palette[15] = kYellow;
  out = Dither(canvas, palette, kSkyColours, flat);
  return {};
}

}  // namespace art
