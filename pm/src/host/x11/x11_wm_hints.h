// SPDX-License-Identifier: MIT
// The ICCCM's client properties that carry structures: WM_NORMAL_HINTS (a WM_SIZE_HINTS of 18
// CARD32s) and WM_HINTS (9), in their wire order, and the states of WM_HINTS and WM_STATE.
// Written with plain property requests; the window manager reads them when the window is mapped.
#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <optional>

#include "host/host.h"

namespace pm::host::x11 {

// WM_HINTS' initial state and WM_STATE's state.
enum class WmShowState : uint32_t { Withdrawn = 0, Normal = 1, Iconic = 3 };

// WM_SIZE_HINTS' flags: which fields hold a value, and who chose the position and size (the
// user, or the program).
enum SizeHintFlag : uint32_t {
  kUserPosition = 1u << 0,
  kUserSize = 1u << 1,
  kProgramPosition = 1u << 2,
  kProgramSize = 1u << 3,
  kMinSize = 1u << 4,
  kMaxSize = 1u << 5,
  kResizeIncrements = 1u << 6,
  kAspect = 1u << 7,
  kBaseSize = 1u << 8,
  kWinGravity = 1u << 9,
};

// WM_SIZE_HINTS' fields, the ones the host sets; the rest are written as 0 (unset by the flags).
struct SizeHints {
  uint32_t flags = 0;
  int32_t x = 0, y = 0;
  int32_t width = 0, height = 0;
  int32_t minWidth = 0, minHeight = 0;
  int32_t maxWidth = 0, maxHeight = 0;
  uint32_t winGravity = 0;  // an X gravity (XCB_GRAVITY_*)
};
// The hints of a top-level window `size` big (its content, without the window manager's
// frame): the program's size, and the program's or else no position (a window manager then
// places it), with the gravity that keeps the upper-left corner. A fixed size is both its
// minimum and its maximum, as every fixed-size X window says it, so that a tiling window
// manager floats it at that size instead of tiling it.
SizeHints FrameSizeHints(Size size, const std::optional<Point>& position, bool fixed);
// The 18 words: flags, x, y, width, height, minimum, maximum, increments (two each), minimum
// and maximum aspect (numerator and denominator each), base size, window gravity.
std::array<uint32_t, 18> SizeHintsWords(const SizeHints& h);

// WM_HINTS' flags: which fields hold a value.
enum WmHintFlag : uint32_t { kInputHint = 1u << 0, kStateHint = 1u << 1 };

// The 9 words: flags, input, initial state, icon pixmap, icon window, icon x and y, icon mask,
// window group; here input and the initial state.
std::array<uint32_t, 9> WmHintsWords(bool input, WmShowState initial);

// WM_NORMAL_HINTS of type WM_SIZE_HINTS, and WM_HINTS of type WM_HINTS, format 32.
void WriteNormalHints(xcb_connection_t* c, xcb_window_t w, const SizeHints& h);
void WriteWmHints(xcb_connection_t* c, xcb_window_t w, bool input, WmShowState initial);

}  // namespace pm::host::x11
