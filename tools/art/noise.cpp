// SPDX-License-Identifier: MIT
// Lattice value noise with quintic fade; octave sums for the clouds.
#include "noise.h"

#include <cmath>

#include "prng.h"

namespace art {
namespace {

float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
float Mix(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

ValueNoise::ValueNoise(std::uint64_t seed) : values_(kSize * kSize) {
  SplitMix64 rng(seed);
  for (float& v : values_) v = rng.NextUnit();
}

float ValueNoise::Lattice(int x, int y) const {
  const int wx = x & (kSize - 1), wy = y & (kSize - 1);
  return values_[static_cast<std::size_t>(wy * kSize + wx)];
}

float ValueNoise::At(float x, float y) const {
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const float tx = Fade(x - fx), ty = Fade(y - fy);
  const float top = Mix(Lattice(ix, iy), Lattice(ix + 1, iy), tx);
  const float bottom = Mix(Lattice(ix, iy + 1), Lattice(ix + 1, iy + 1), tx);
  return Mix(top, bottom, ty);
}

float ValueNoise::Fractal(float x, float y, int octaves, float gain) const {
  float sum = 0.0f, amplitude = 1.0f, total = 0.0f;
  for (int i = 0; i < octaves; ++i) {
    // Each octave is shifted so lattice points of different octaves do not line up.
    sum += amplitude * At(x + 17.31f * static_cast<float>(i), y + 41.77f * static_cast<float>(i));
    total += amplitude;
    amplitude *= gain;
    x *= 2.0f;
    y *= 2.0f;
  }
  return sum / total;
}

}  // namespace art
