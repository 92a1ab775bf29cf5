// SPDX-License-Identifier: MIT
// Smooth value noise over a lattice filled from a seeded PRNG; fractal sums of it
// shape the clouds.
#pragma once

#include <cstdint>
#include <vector>

namespace art {

class ValueNoise {
 public:
  explicit ValueNoise(std::uint64_t seed);

  // Smoothly interpolated lattice value in [0, 1); the lattice wraps every kSize cells.
  float At(float x, float y) const;
  // Sum of `octaves` layers, each twice the frequency and `gain` times the amplitude of the
  // previous one, normalised back to [0, 1).
  float Fractal(float x, float y, int octaves, float gain) const;

  static constexpr int kSize = 256;

 private:
  float Lattice(int x, int y) const;
  std::vector<float> values_;
};

}  // namespace art
