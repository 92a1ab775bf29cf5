// SPDX-License-Identifier: MIT
// Palette fitting (k-means on the sky) and integer error diffusion onto 16 colours.
#include "quantise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace art {
namespace {

// Reduces a true-colour canvas to palette indices in two separate stages. FitColours gathers the
// pixels outside a mask and runs k-means on them to get a few representative colours; Dither then
// picks a palette entry for each pixel and spreads the rounding error to its neighbours. Both
// weigh squared channel differences 3:4:2, the fit in floating point and the dither in whole
// sixteenths. Luminance serves only to order colours, never to match them.
float Luma(const Colour& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// Perceptual-ish weights: the eye is most sensitive to green, least to blue.
std::int64_t Distance(std::int32_t dr, std::int32_t dg, std::int32_t db) {
  return 3ll * dr * dr + 4ll * dg * dg + 2ll * db * db;
}

std::uint8_t ToByte(double v) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0l, 255l));
}

}  // namespace

std::vector<Rgb> FitColours(const Canvas& canvas, const Mask& exclude, int count) {
  std::vector<Colour> samples;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      if (exclude.at(x, y) < 0.05f) samples.push_back(canvas.at(x, y));
    }
  }
  std::vector<Colour> centres(static_cast<std::size_t>(count));
  // The quantile step below would read element 0 of an empty vector, so a fully excluded canvas
  // returns default colours here.
  if (samples.empty()) return std::vector<Rgb>(static_cast<std::size_t>(count));
  std::vector<Colour> sorted = samples;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Colour& a, const Colour& b) { return Luma(a) < Luma(b); });
  for (int i = 0; i < count; ++i) {
    // Takes the middle of each of `count` equal slices of the sorted samples: 100 samples and 4
    // colours give indices 12, 37, 62 and 87.
    const std::size_t at =
        (static_cast<std::size_t>(2 * i + 1) * sorted.size()) / static_cast<std::size_t>(2 * count);
    centres[static_cast<std::size_t>(i)] = sorted[at];
  }

  for (int iteration = 0; iteration < 24; ++iteration) {
    std::vector<std::array<double, 4>> sums(centres.size(), {0, 0, 0, 0});
    for (const Colour& s : samples) {
      std::size_t best = 0;
      float best_d = 1e30f;
      for (std::size_t k = 0; k < centres.size(); ++k) {
        const float dr = s.r - centres[k].r, dg = s.g - centres[k].g, db = s.b - centres[k].b;
        const float d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (d < best_d) best_d = d, best = k;
      }
      sums[best][0] += s.r;
      sums[best][1] += s.g;
      sums[best][2] += s.b;
      sums[best][3] += 1;
    }
    // Centres move only once every sample is assigned, so a whole pass compares against the same
    // set.
    for (std::size_t k = 0; k < centres.size(); ++k) {
      if (sums[k][3] == 0) continue;  // an empty cluster keeps its place
      centres[k] = {static_cast<float>(sums[k][0] / sums[k][3]),
                    static_cast<float>(sums[k][1] / sums[k][3]),
                    static_cast<float>(sums[k][2] / sums[k][3])};
    }
  }
  // Averaging can change the order the centres were seeded in, so the dark-to-light order has to
  // be restored.
  std::stable_sort(centres.begin(), centres.end(),
                   [](const Colour& a, const Colour& b) { return Luma(a) < Luma(b); });
  std::vector<Rgb> out;
  for (const Colour& c : centres) out.push_back({ToByte(c.r), ToByte(c.g), ToByte(c.b)});
  return out;
}

IndexedImage Dither(const Canvas& canvas, const Palette16& palette, int general, const Mask& flat) {
  const int w = canvas.width(), h = canvas.height();
  IndexedImage out(w, h);
  out.palette = palette;

  // Channel values in 1/16 steps; error rows carry two guard columns.
  constexpr std::int32_t kOne = 16;
  // Pixel x keeps its error in slot x + 1. Error pushed past either edge lands in slot 0 or w + 1,
  // which no pixel reads, so the inner loop needs no edge tests.
  std::vector<std::array<std::int32_t, 3>> err_now(static_cast<std::size_t>(w + 2)),
      err_next(static_cast<std::size_t>(w + 2));
  for (int y = 0; y < h; ++y) {
    // After the swap at the end of a row this buffer still holds the errors of the row just
    // finished; without clearing they would be applied again.
    std::fill(err_next.begin(), err_next.end(), std::array<std::int32_t, 3>{0, 0, 0});
    const bool forward = y % 2 == 0;
    for (int i = 0; i < w; ++i) {
      const int x = forward ? i : w - 1 - i;
      const Colour& c = canvas.at(x, y);
      const bool solid = flat.at(x, y) > 0.5f;
      const auto e =
          solid ? std::array<std::int32_t, 3>{0, 0, 0} : err_now[static_cast<std::size_t>(x + 1)];
      // Clamping to 0..4080 (255 in sixteenths) keeps carried error from pushing the target
      // outside the range a palette entry can match. A channel of 100 with error 5 becomes 1605.
      const std::array<std::int32_t, 3> want = {
          std::clamp(static_cast<std::int32_t>(std::lround(c.r * kOne)) + e[0], 0, 255 * kOne),
          std::clamp(static_cast<std::int32_t>(std::lround(c.g * kOne)) + e[1], 0, 255 * kOne),
          std::clamp(static_cast<std::int32_t>(std::lround(c.b * kOne)) + e[2], 0, 255 * kOne)};
      const int limit = solid ? 16 : general;
      int best = 0;
      std::int64_t best_d = INT64_MAX;
      for (int k = 0; k < limit; ++k) {
        const Rgb& p = palette[static_cast<std::size_t>(k)];
        const std::int64_t d =
            Distance(want[0] - p.r * kOne, want[1] - p.g * kOne, want[2] - p.b * kOne);
        // Strictly less, so on a tie the lower palette index wins and the result stays repeatable.
        if (d < best_d) best_d = d, best = k;
      }
      out.at(x, y) = static_cast<std::uint8_t>(best);
      if (solid) continue;
      const Rgb& p = palette[static_cast<std::size_t>(best)];
      // What the chosen entry missed by, in sixteenths. Integer division truncates each share
      // toward zero: an error of 40 is passed on as 17, 7, 12 and 2, and the remaining 2 are
      // dropped.
      const std::array<std::int32_t, 3> q = {want[0] - p.r * kOne, want[1] - p.g * kOne,
                                             want[2] - p.b * kOne};
      const int ahead = forward ? 1 : -1;
      for (int ch = 0; ch < 3; ++ch) {
        // 7/16 ahead, 3/16 behind below, 5/16 below, 1/16 ahead below.
        err_now[static_cast<std::size_t>(x + 1 + ahead)][ch] += q[ch] * 7 / 16;
        err_next[static_cast<std::size_t>(x + 1 - ahead)][ch] += q[ch] * 3 / 16;
        err_next[static_cast<std::size_t>(x + 1)][ch] += q[ch] * 5 / 16;
        err_next[static_cast<std::size_t>(x + 1 + ahead)][ch] += q[ch] * 1 / 16;
      }
    }
    std::swap(err_now, err_next);
  }
  return out;
}

}  // namespace art
