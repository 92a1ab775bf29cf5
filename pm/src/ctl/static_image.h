// SPDX-License-Identifier: MIT
// The image of an SS_ICON or SS_BITMAP static, named by the static's text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "kit/kit.h"

namespace pm::ctl {

// "#204", or 0xFF followed by the id's low and high byte (the high byte may be missing, as a
// NUL ends the window text). Nothing for any other text.
std::optional<uint16_t> ResourceIdOf(std::string_view text);

// SS_BITMAP: the RT_BITMAP resource; SS_ICON: the RT_POINTER resource. Nothing when the text
// names no resource or the resource does not decode.
std::optional<kit::Pixels> LoadStaticImage(ULONG kind, std::string_view text);

}  // namespace pm::ctl
