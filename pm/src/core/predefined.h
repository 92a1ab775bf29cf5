// SPDX-License-Identifier: MIT
// The table of predefined window classes (WC_FRAME and the controls).
#pragma once

#include <span>

#include "pm/pmtypes.h"

namespace pm::core {

struct PredefinedClass {
  uint32_t index;  // low word of WC_*
  PFNWP proc;
  ULONG style;
  ULONG windowWords;  // bytes of window words the class reserves
};

std::span<const PredefinedClass> PredefinedClasses();

}  // namespace pm::core
