// SPDX-License-Identifier: MIT
// Reader of the PM dialog template (RT_DIALOG, DLGTEMPLATE): a 14-byte header, an array of
// 30-byte DLGTITEMs in tree order (the dialog first, each item followed by its children) and
// a data area of class names, texts, presentation parameters and control data reached by
// offsets from the start of the template.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "res/bytes.h"
#include "res/result.h"

namespace pm::res {

inline constexpr size_t kDlgHeaderSize = 14;
inline constexpr size_t kDlgItemSize = 30;
inline constexpr uint16_t kNoOffset = 0xFFFF;
// Items nested deeper than this (the dialog is depth 1) are refused.
inline constexpr int kMaxDialogDepth = 16;

struct PresParam {
  uint32_t id = 0;  // PP_*
  std::vector<uint8_t> value;
};

struct DialogItem {
  uint16_t status = 0;    // fsItemStatus
  uint16_t children = 0;  // cChildren: the items that follow and are created inside this one
  // A predefined class (WC_* low word) when className is empty, else the class's name.
  uint16_t classIndex = 0;
  std::string className;
  std::string text;  // cchText bytes, no NUL
  uint32_t style = 0;
  int16_t x = 0;
  int16_t y = 0;
  int16_t cx = 0;
  int16_t cy = 0;
  uint16_t id = 0;
  std::vector<PresParam> presParams;
  std::vector<uint8_t> ctlData;  // up to the next data element or the end of the template
  bool hasCtlData = false;

  // Statics showing an icon or bitmap name it by 0xFF and a 16-bit resource id as text.
  std::optional<uint16_t> TextResourceId() const;
};

struct DialogTemplate {
  uint16_t cbTemplate = 0;
  uint16_t type = 0;
  uint16_t codepage = 0;
  uint16_t offadlgti = 0;
  uint16_t status = 0;     // fsTemplateStatus
  uint16_t itemFocus = 0;  // iItemFocus, 0xFFFF for none
  uint16_t coffPresParams = 0;
  std::vector<DialogItem> items;  // items[0] is the dialog itself
};

// The template's length must not exceed the resource; bytes after it are ignored.
Result<DialogTemplate> ReadDialogTemplate(Bytes data);

}  // namespace pm::res
