// SPDX-License-Identifier: MIT
// Where a dialog opens. Its template position counts from the pointer (FS_MOUSEALIGN), from the
// screen's lower-left corner (FS_SCREENALIGN) or, with neither, from its owner window's
// lower-left corner; a dialog that would stick out of the screen is moved back onto it.
#pragma once

#include <cstdint>

#include "pixels/pixel_types.h"
#include "pm/pmtypes.h"

namespace pm::dlg {

enum class Align : uint8_t { Owner, Screen, Pointer };

// FS_MOUSEALIGN before FS_SCREENALIGN when a frame style carries both.
Align AlignOf(ULONG frameStyle);

using pixels::Point;
using pixels::Size;

// The lower-left corner of a dialog of `size` whose position `offset` (pixels) counts from
// `reference` (desktop coordinates), kept on a screen of `screen`.
Point PlaceDialog(Point reference, Point offset, Size size, Size screen);

// Moves a window of `size` at `at` as little as needed to lie on the screen. One larger than
// the screen keeps its left and top edges on it, so its title bar stays in reach.
Point KeepOnScreen(Point at, Size size, Size screen);

}  // namespace pm::dlg
