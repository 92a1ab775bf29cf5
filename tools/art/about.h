// SPDX-License-Identifier: MIT
// The About picture, resource 204: 499 x 352 pixels, 16 colours.
#pragma once

#include <string>

#include "image.h"

namespace art {

inline constexpr int kAboutWidth = 499;
inline constexpr int kAboutHeight = 352;
// The header's cbImage as the resource carries it (one byte a pixel, rows of 500).
inline constexpr std::uint32_t kAboutCbImage = 176000;

struct AboutFonts {
  std::string script;  // the logo's script face
  std::string sans;    // the bold face of the translucent background words and the monogram
};

// Empty on success, otherwise what went wrong (a font that does not load, say).
std::string AboutPicture(const AboutFonts& fonts, IndexedImage& out);

}  // namespace art
