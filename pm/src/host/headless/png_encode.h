// SPDX-License-Identifier: MIT
// A minimal PNG encoder (stored deflate blocks, no compression): enough for screenshots of the
// headless desktop and for the icon made at build time. Depends on the host's image types only.
#pragma once

#include <cstdint>
#include <vector>

#include "host/host.h"

namespace pm::host::headless {

// The PNG file of `image` (rows top to bottom): 8-bit RGB, or RGBA taking each pixel's alpha
// byte when `alpha` is set.
std::vector<uint8_t> EncodePng(const Image& image, bool alpha);

}  // namespace pm::host::headless
