// SPDX-License-Identifier: MIT
// libFuzzer target: the menu template reader on arbitrary bytes, and the tree it accepts
// walked whole.
#include <cstddef>
#include <cstdint>

#include "res/menu_template.h"

namespace {

size_t Walk(const pm::res::MenuLevel& level) {
  size_t n = level.items.size();
  for (const pm::res::MenuItem& item : level.items) {
    n += item.text.size();
    if (item.submenu) n += Walk(*item.submenu);
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto menu = pm::res::ReadMenuTemplate({data, size});
  if (menu) Walk(*menu);
  return 0;
}
