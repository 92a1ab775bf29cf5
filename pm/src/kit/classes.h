// SPDX-License-Identifier: MIT
// A window class as a library of controls hands it to the core: the start-up code passes the
// controls' table (ctl/controls.h) to pm::core::UseClasses, as a controls library registers its
// classes with the window system. The core itself knows no control.
#pragma once

#include <cstdint>

#include "pm/pmtypes.h"

namespace pm::kit {

struct ClassDescriptor {
  uint16_t index;     // the class's WC_* low word (WC_BUTTON is 0xFFFF0003)
  PFNWP proc;         // its window procedure
  ULONG style;        // CS_* class style
  ULONG windowWords;  // bytes of window words it reserves
};

}  // namespace pm::kit
