// Pointer resources of the linked table, decoded into the core's pointer shapes.
#include "core/pointer_load.h"

namespace pm::core {

bool LoadPointerResource(uint16_t, PointerShape&) { return false; }

}  // namespace pm::core
