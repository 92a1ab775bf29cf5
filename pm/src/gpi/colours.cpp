// SPDX-License-Identifier: MIT
// PM's default colour table: the index a program names to the colour it gets.
#include "core/internal.h"
#include "pm/pmgpi.h"

namespace pm::core {

host::Argb ColourOf(LONG index) {
  static constexpr host::Argb kTable[16] = {
      0xFFFFFFFF,  // CLR_BACKGROUND
      0xFF0000FF,  // CLR_BLUE
      0xFFFF0000,  // CLR_RED
      0xFFFF00FF,  // CLR_PINK
      0xFF00FF00,  // CLR_GREEN
      0xFF00FFFF,  // CLR_CYAN
      0xFFFFFF00,  // CLR_YELLOW
      0xFF000000,  // CLR_NEUTRAL
      0xFF808080,  // CLR_DARKGRAY
      0xFF000080,  // CLR_DARKBLUE
      0xFF800000,  // CLR_DARKRED
      0xFF800080,  // CLR_DARKPINK
      0xFF008000,  // CLR_DARKGREEN
      0xFF008080,  // CLR_DARKCYAN
      0xFF808000,  // CLR_BROWN
      0xFFCCCCCC,  // CLR_PALEGRAY
  };
  if (index >= 0 && index < 16) return kTable[index];
  switch (index) {
    case CLR_BLACK:
      return 0xFF000000;
    case CLR_WHITE:
      return 0xFFFFFFFF;
    case CLR_DEFAULT:
      return 0xFF000000;
    default:
      // Anything else is taken as an RGB value (0x00RRGGBB).
      return 0xFF000000 | (static_cast<ULONG>(index) & 0xFFFFFF);
  }
}

}  // namespace pm::core
