// SPDX-License-Identifier: MIT
// The two 32 x 32 pointer resources: the monitor icon of the main frame and the
// invisible pointer of the blank window.
#include "pointers.h"

#include <array>
#include <string_view>

namespace art {
namespace {

// Palette order is part of the resource: black, grey, dark grey, light grey, white.
enum Shade : std::uint8_t { kBlack, kGrey, kDarkGrey, kLightGrey, kWhite };

constexpr Palette16 kIconPalette = {{
    {0, 0, 0},
    {128, 128, 128},
    {63, 63, 63},
    {192, 192, 192},
    {255, 255, 255},
}};

// Drawn by hand at its real size: at 32 x 32 every pixel counts. Light comes from the upper
// left (white edges), the bezel falls off to grey at the lower right, and a dark-grey drop
// shadow runs down the right side. '.' is transparent.
//   K black  G grey  D dark grey  L light grey  W white
constexpr std::array<std::string_view, 32> kMonitor = {{
    "................................",  // 0
    "................................",  // 1
    "................................",  // 2
    "...WWWWWWWWWWWWWWWWWWWWWWWWWL...",  // 3
    "..WWLLLLLLLLLLLLLLLLLLLLLLLLLG..",  // 4
    "..WLLLLLLLLLLLLLLLLLLLLLLLLLLG..",  // 5
    "..WLLGGGGGGGGGGGGGGGGGGGGGWLLGD.",  // 6
    "..WLLGKKKKKKKKKKKKKKKKKKKKWLLGD.",  // 7
    "..WLLGKKDDDKKKKKKKKKKKKKKKWLLGD.",  // 8
    "..WLLGKDKKKKKKKKKKKKKKKKKKWLLGD.",  // 9
    "..WLLGKDKKKKKKKKKKKKKKKKKKWLLGD.",  // 10
    "..WLLGKKKKKKKKKKKKKKKKKKKKWLLGD.",  // 11
    "..WLLGKKKKKKKKKKKKKKKKKKKKWLLGD.",  // 12
    "..WLLGKKKKKKKKKKKKKKKKKKKKWLLGD.",  // 13
    "..WLLGKKKKKKKKKKKKKKKKKKKKWLLGD.",  // 14
    "..WLLGKKKKKKKKKKKKKKKKKKKKWLLGD.",  // 15
    "..WLLGKKKKKKKKKKKKKKKKKKKKWLLGD.",  // 16
    "..WLLGKKKKKKKKKKKKKKKKKKKKWLLGD.",  // 17
    "..WLLGKKKKKKKKKKKKKKKKKKKKWLLGD.",  // 18
    "..WLLGWWWWWWWWWWWWWWWWWWWWWLLGD.",  // 19
    "..WLLLLLLLLLLLLLLLLLLLLLLLLLLGD.",  // 20
    "..WLLLLLLLLLLLLLLLLLLLLLLGGLLGD.",  // 21
    "..WLLLLLLLLLLLLLLLLLLLLLLLLLLGD.",  // 22
    "...GGGGGGGGGGGGGGGGGGGGGGGGGGDD.",  // 23
    "....DDDDDDDDDDWLLLGDDDDDDDDDDD..",  // 24
    ".............WLLLLGD............",  // 25
    ".............WLLLLGD............",  // 26
    "......WWWWWWWWLLLLLWWWWWWWL.....",  // 27
    ".....WLLLLLLLLLLLLLLLLLLLLLGD...",  // 28
    "......GGGGGGGGGGGGGGGGGGGGGGD...",  // 29
    "................................",  // 30
    "................................",  // 31
}};

}  // namespace

PointerImage MonitorIcon() {
  PointerImage icon;
  icon.colour.palette = kIconPalette;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const char c = kMonitor[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      Shade s = kBlack;
      switch (c) {
        case 'G':
          s = kGrey;
          break;
        case 'D':
          s = kDarkGrey;
          break;
        case 'L':
          s = kLightGrey;
          break;
        case 'W':
          s = kWhite;
          break;
        default:
          break;
      }
      icon.colour.at(x, y) = s;
      icon.opaque[static_cast<std::size_t>(y * 32 + x)] = c != '.';
    }
  }
  return icon;
}

PointerImage BlankPointer() {
  // Every pixel transparent and colour index 0; the palette has no effect, so it stays black.
  return PointerImage{};
}

}  // namespace art
