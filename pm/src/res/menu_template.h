// SPDX-License-Identifier: MIT
// Reader of the OS/2 menu template (RT_MENU): a length-prefixed level of items, each item
// optionally followed by its text and by the nested template of its pull-down.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "res/bytes.h"
#include "res/result.h"

namespace pm::res {

// Pull-downs nested deeper than this are refused (the bar counts as level 1).
inline constexpr int kMaxMenuDepth = 8;

struct MenuLevel;

struct MenuItem {
  uint16_t style = 0;      // MIS_*
  uint16_t attribute = 0;  // MIA_*
  uint16_t id = 0;
  std::string text;                    // MIS_TEXT items only
  std::unique_ptr<MenuLevel> submenu;  // MIS_SUBMENU items only
};

struct MenuLevel {
  uint32_t cb = 0;  // bytes of this level, nested levels included
  uint16_t codepage = 0;
  uint16_t reserved = 0;
  std::vector<MenuItem> items;
};

// Length, code page, reserved word and item count before the items.
inline constexpr size_t kMenuHeaderSize = 10;
inline constexpr size_t kMenuItemSize = 6;

// The template's length must not exceed the resource; bytes after it are ignored.
Result<MenuLevel> ReadMenuTemplate(Bytes data);

}  // namespace pm::res
