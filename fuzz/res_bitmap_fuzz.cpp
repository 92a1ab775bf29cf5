// SPDX-License-Identifier: MIT
// libFuzzer target: the OS/2 bitmap and pointer readers on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "res/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (auto read : {pm::res::ReadBitmap, pm::res::ReadPointer}) {
    auto image = read({data, size});
    if (image && image->pixels.size() != static_cast<size_t>(image->cx) * image->cy)
      __builtin_trap();
  }
  return 0;
}
