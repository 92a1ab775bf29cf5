// SPDX-License-Identifier: MIT
// Renders a few lines in every built-in font, black on PM's pale grey and white on black, to a
// binary PPM image (convert it with ImageMagick to look at it).
#include <cstdio>
#include <string>

#include "gpi/text.h"
#include "memory_surface.h"

// Draws four sample lines in each built-in font twice, black on a pale upper half and white on a
// black lower half, then a wrapped help text in a white box, and writes the surface out as an
// image. The height is summed from the fonts beforehand, since the surface has a fixed size.
// Drawing runs from the top down while y counts upwards. The exit code is 2 for wrong arguments
// and 1 when the file cannot be opened or closed.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: font_sample OUT.ppm\n");
    return 2;
  }
  using namespace pm::gpi;
  const std::string lines[] = {
      "Tarvo's Noctra!  Configure  Help  Minimize On Load  Activation Corner . . .",
      "Version 2.0 by Palvane International   0 5 10 15 20 25 30 35 40 45 50 55 60",
      "The quick brown fox jumps over the lazy dog. gjpqy (0123456789) [~@#$%&*]",
      "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD1\xD2\xD3\xD4\xD5"
      "\xD6\xD8\xD9\xDA\xDB\xDC\xDD\xDE\xDF \xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC"
      "\xED\xEE\xEF\xF1\xF2\xF3\xF4\xF5\xF6\xF8\xF9\xFA\xFB\xFC\xFD\xFE\xFF \xA9\xAB\xBB\xB0\x7F"};
  const int32_t width = 960;
  int32_t height = 8;
  // The 4 is the number of strings in lines, so the two must change together. A font with a
  // 24-pixel cell takes 4 * 24 + 10 = 106 rows in each half.
  for (const Font& font : BuiltinFonts()) height += 4 * font.metrics.maxBaselineExt + 10;
  height *= 2;
  fonts_test::MemorySurface s(width, height, 0xFFCCCCCC);
  s.FillRect({0, 0, width, height / 2}, 0xFF000000);
  int32_t top = height;
  for (int half = 0; half < 2; ++half) {
    top -= 4;
    for (const Font& font : BuiltinFonts()) {
      for (const std::string& line : lines) {
        // With top at 200, a cell of 24 and a descent of 5, the cell's bottom comes to 176 and the
        // baseline to 181.
        top -= font.metrics.maxBaselineExt;
        DrawString(s, font, {6, top + font.metrics.descent}, line,
                   half == 0 ? 0xFF000000 : 0xFFFFFFFF);
      }
      top -= 10;
    }
    top = height / 2;
  }
  // A help text wrapped as a message box lays it out, centred, below the samples.
  const std::string_view help =
      "'Activation Corner' allows you to choose a corner where the saver can be enabled "
      "manually. If 'Minimize On Load' is checked, Tarvo's Noctra will load as an icon the next "
      "time it loads. The 'Time to ~Wait' slider will allow you to set the period of inactivity "
      "before blanking the screen.";
  const pm::host::Rect box{650, 4, 300, height / 2 - 8};
  s.FillRect(box, 0xFFFFFFFF);
  DrawLayout(
      s, SystemFont(), help,
      LayoutText(SystemFont(), help, box, kDtWordBreak | kDtCenter | kDtVCenter | kDtMnemonic),
      0xFF000000);
  std::FILE* f = std::fopen(argv[1], "wb");
  if (f == nullptr) return 1;
  std::fprintf(f, "P6\n%d %d\n255\n", width, height);
  for (pm::host::Argb p : s.Pixels()) {
    const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                                  static_cast<unsigned char>(p >> 8),
                                  static_cast<unsigned char>(p)};
    std::fwrite(rgb, 1, 3, f);
  }
  // Closing flushes what stdio still buffers, so a failure of that last write shows only here.
  return std::fclose(f) == 0 ? 0 : 1;
}
