// SPDX-License-Identifier: MIT
// From the true-colour canvas to 16 palette indices: the sky colours are fitted to the
// picture (k-means), then the canvas is error-diffused onto the palette.
#pragma once

#include <span>
#include <vector>

#include "canvas.h"
#include "image.h"

namespace art {

// `count` colours that fit the canvas pixels where `exclude` is (nearly) 0, sorted dark to
// light. Deterministic: seeded from luminance quantiles, fixed iteration count.
std::vector<Rgb> FitColours(const Canvas& canvas, const Mask& exclude, int count);

// Serpentine Floyd-Steinberg in integer arithmetic over palette entries [0, general).
// Where `flat` is above 0.5 (the logo, the monogram) each pixel takes the nearest of all 16
// entries and neither takes nor passes on error, so those shapes keep clean edges and no
// accent colour is sprinkled into the sky.
IndexedImage Dither(const Canvas& canvas, const Palette16& palette, int general, const Mask& flat);

}  // namespace art
