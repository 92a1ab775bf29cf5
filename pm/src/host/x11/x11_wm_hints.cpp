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
  words[17] = h.winGravity;
  return words;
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
