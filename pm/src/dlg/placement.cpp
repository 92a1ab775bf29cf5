// SPDX-License-Identifier: MIT
// Dialog placement: reference point plus offset, then clamped to the screen.
#include "placement.h"

#include <algorithm>

#include "pm/pmwin.h"

namespace pm::dlg {

Align AlignOf(ULONG frameStyle) {
  if (frameStyle & FS_MOUSEALIGN) return Align::Pointer;
  if (frameStyle & FS_SCREENALIGN) return Align::Screen;
  return Align::Owner;
}

Point KeepOnScreen(Point at, Size size, Size screen) {
  const int32_t x = std::max(0, std::min(at.x, screen.cx - size.cx));
  // y grows upwards: the top edge is y + cy, kept at or below the screen's top first.
  const int32_t y = std::min(std::max(0, at.y), screen.cy - size.cy);
  return {x, y};
}

Point PlaceDialog(Point reference, Point offset, Size size, Size screen) {
  return KeepOnScreen({reference.x + offset.x, reference.y + offset.y}, size, screen);
}

}  // namespace pm::dlg
