// SPDX-License-Identifier: MIT
// Pointer resources of the linked table, decoded into the core's pointer shapes.
#include "core/pointer_load.h"

#include "pm/pmres.h"
#include "res/bitmap.h"
#include "res/table.h"

namespace pm::core {

bool LoadPointerResource(uint16_t id, PointerShape& out) {
  const auto bytes = res::FindResource(RT_POINTER, id);
  if (!bytes) return false;
  auto bitmap = res::ReadPointer(*bytes);
  if (!bitmap) return false;
  out.cx = bitmap->cx;
  out.cy = bitmap->cy;
  out.pixels = std::move(bitmap->pixels);
  out.hotSpot = bitmap->hotSpot;
  return true;
}

}  // namespace pm::core
