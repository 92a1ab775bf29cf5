// SPDX-License-Identifier: MIT
// What the script defines, before it is laid out in binary: menus, dialogs and image files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "diagnostic.h"

namespace rc {

struct MenuItemDef {
  std::string text;
  uint16_t id = 0;
  uint16_t style = 0;
  uint16_t attribute = 0;
  std::vector<MenuItemDef> submenu;  // written when style has MIS_SUBMENU
  Location where;
};

struct MenuDef {
  uint16_t id = 0;
  uint16_t codepage = 0;
  std::vector<MenuItemDef> items;
  Location where;
};

struct PresParamDef {
  uint32_t id = 0;
  std::vector<uint8_t> value;
};

struct ControlDef {
  std::string text;
  std::optional<uint16_t> textResource;  // a bitmap or icon named by id instead of a text
  uint16_t id = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  uint16_t classIndex = 0;  // used when className is empty
  std::string className;
  uint32_t style = 0;
  std::vector<PresParamDef> presParams;
  std::optional<std::vector<uint8_t>> ctlData;
  std::vector<ControlDef> children;
  Location where;
};

struct DialogDef {
  uint16_t id = 0;
  uint16_t codepage = 0;
  ControlDef frame;  // the dialog item; its children are the controls
  Location where;
};

struct ImageDef {
  uint16_t type = 0;  // RT_POINTER or RT_BITMAP
  uint16_t id = 0;
  std::string file;  // as written in the script
  Location where;
};

struct ScriptDef {
  std::vector<MenuDef> menus;
  std::vector<DialogDef> dialogs;
  std::vector<ImageDef> images;
};

}  // namespace rc
