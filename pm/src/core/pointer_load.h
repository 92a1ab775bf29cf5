// SPDX-License-Identifier: MIT
// Turning a pointer resource of the linked table into the core's pointer shape.
#pragma once

#include <cstdint>

#include "core/context.h"

namespace pm::core {

bool LoadPointerResource(uint16_t id, PointerShape& out);

}  // namespace pm::core
