// SPDX-License-Identifier: MIT
// Is the pointer in the activation corner? Signed, inclusive comparisons; only xRight and yTop
// of the desktop are used, so the left and bottom bands are one pixel wider than the others.
#include "idle.h"

BOOL IsInActivationCorner(POINTL ptlPointer, RECTL rclDesktop) {
  const LONG x = ptlPointer.x;
  const LONG y = ptlPointer.y;
  switch (Settings.activationCorner) {
    case ID_CORNER_LOWER_LEFT:
      return (x <= CORNER_MARGIN_X && y <= CORNER_MARGIN_Y) ? TRUE : FALSE;
    case ID_CORNER_UPPER_LEFT:
      return (x <= CORNER_MARGIN_X && y >= rclDesktop.yTop - CORNER_MARGIN_Y) ? TRUE : FALSE;
    case ID_CORNER_UPPER_RIGHT:
      return (x >= rclDesktop.xRight - CORNER_MARGIN_X && y >= rclDesktop.yTop - CORNER_MARGIN_Y)
                 ? TRUE
                 : FALSE;
    case ID_CORNER_LOWER_RIGHT:
      return (x >= rclDesktop.xRight - CORNER_MARGIN_X && y <= CORNER_MARGIN_Y) ? TRUE : FALSE;
    default:
      return FALSE;
  }
}
