// SPDX-License-Identifier: MIT
// The pointer resources 201 (monitor icon) and 202 (invisible pointer).
#pragma once

#include "image.h"

namespace art {

PointerImage MonitorIcon();
PointerImage BlankPointer();

}  // namespace art
