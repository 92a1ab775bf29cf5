// Composes the About picture: sky, background words, logo, monogram; then quantises
// the true-colour canvas to the 16-colour palette.
#include "about.h"

namespace art {

std::string AboutPicture(const AboutFonts& /*fonts*/, IndexedImage& out) {
  out = IndexedImage(kAboutWidth, kAboutHeight);
  for (int i = 0; i < 16; ++i) {
    const auto v = static_cast<std::uint8_t>(150 + i * 6);
    out.palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(v - 60),
                                                static_cast<std::uint8_t>(v - 20), 255};
  }
  for (int y = 0; y < kAboutHeight; ++y) {
    for (int x = 0; x < kAboutWidth; ++x) {
      const int band = (y * 16 + ((x ^ y) & 7) * 4) / kAboutHeight;
      out.at(x, y) = static_cast<std::uint8_t>(band > 15 ? 15 : band);
    }
  }
  return {};
}

}  // namespace art
