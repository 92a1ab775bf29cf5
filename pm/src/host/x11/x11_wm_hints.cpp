// SPDX-License-Identifier: MIT
#include "host/x11/x11_wm_hints.h"

#include "host/x11/x11_props.h"

namespace pm::host::x11 {

std::array<uint32_t, 18> SizeHintsWords(const SizeHints& h) {
  std::array<uint32_t, 18> words{};
  words[0] = h.flags;
  words[1] = static_cast<uint32_t>(h.x);
  words[2] = static_cast<uint32_t>(h.y);
  words[3] = static_cast<uint32_t>(h.width);
  words[4] = static_cast<uint32_t>(h.height);
  words[5] = static_cast<uint32_t>(h.minWidth);
  words[6] = static_cast<uint32_t>(h.minHeight);
  words[7] = static_cast<uint32_t>(h.maxWidth);
  words[8] = static_cast<uint32_t>(h.maxHeight);
  words[17] = h.winGravity;
  return words;
}

SizeHints FrameSizeHints(Size size, const std::optional<Point>& position, bool fixed) {
  SizeHints h = {.flags = kProgramSize | kWinGravity,
                 .width = size.cx,
                 .height = size.cy,
                 .winGravity = XCB_GRAVITY_NORTH_WEST};
  // A position of its own counts as the user's too, or window managers place the window
  // themselves.
  if (position) {
    h.flags |= kUserPosition | kProgramPosition;
    h.x = position->x;
    h.y = position->y;
  }
  if (fixed) {
    h.flags |= kMinSize | kMaxSize;
    h.minWidth = h.maxWidth = size.cx;
    h.minHeight = h.maxHeight = size.cy;
  }
  return h;
}

std::array<uint32_t, 9> WmHintsWords(bool input, WmShowState initial) {
  std::array<uint32_t, 9> words{};
  words[0] = kInputHint | kStateHint;
  words[1] = input ? 1 : 0;
  words[2] = static_cast<uint32_t>(initial);
  return words;
}

void WriteNormalHints(xcb_connection_t* c, xcb_window_t w, const SizeHints& h) {
  SetItems(c, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, SizeHintsWords(h));
}

void WriteWmHints(xcb_connection_t* c, xcb_window_t w, bool input, WmShowState initial) {
  SetItems(c, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, WmHintsWords(input, initial));
}

}  // namespace pm::host::x11
