// SPDX-License-Identifier: MIT
// Text on a presentation space: the font a window draws with, and the multi-line drawing that
// the static control needs (WinDrawText itself draws one line, as PM's does).
#pragma once

#include <cstdint>
#include <string_view>

#include "gpi/font.h"
#include "pm/pmtypes.h"

namespace pm::gpi {

// The window's PP_FONTNAMESIZE font when it names a built-in one, else the system font.
const Font& FontOfWindow(HWND hwnd);

// Draws every line of `text` in `box` (window coordinates) with the DT_ alignment, word break
// and mnemonic flags; DT_ERASERECT fills the box first. Returns the characters drawn.
LONG DrawTextBlock(HPS hps, std::string_view text, const RECTL& box, LONG clrFore, LONG clrBack,
                   ULONG flags);

// Height in pixels of `text` broken into lines `width` pixels wide (DT_WORDBREAK).
int32_t WrappedTextHeight(const Font& font, std::string_view text, int32_t width);

}  // namespace pm::gpi
