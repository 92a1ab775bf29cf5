// SPDX-License-Identifier: MIT
// The message box icons (MB_ICONEXCLAMATION and its kin), drawn by the code as 32 x 32 ARGB
// images: no resource is needed for them.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/kit.h"

namespace pm::dlg {

inline constexpr int32_t kIconSize = 32;

struct IconImage {
  std::vector<uint32_t> pixels;  // kIconSize * kIconSize, top row first
  kit::Image View() const { return {kIconSize, kIconSize, pixels}; }
};

// The icon of the MB_ICON* bits of a message box style (0x00F0); empty for MB_NOICON.
IconImage MessageIcon(uint32_t mbStyle);

}  // namespace pm::dlg
