// SPDX-License-Identifier: MIT
// A button's state (its check state and pressed look) and the painting of each kind.
#pragma once

#include <cstdint>

#include "button_logic.h"
#include "pm/pmtypes.h"

namespace pm::ctl {

// A button's state, kept in its window words.
struct ButtonState {
  uint16_t check = 0;  // 0 off, 1 on, 2 indeterminate
  ButtonTrack track;
};

// WM_PAINT of a WC_BUTTON window.
void PaintButton(HWND hwnd, const ButtonState& state);

}  // namespace pm::ctl
