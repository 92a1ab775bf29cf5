// SPDX-License-Identifier: MIT
// Hand-made dialog templates (DLGTEMPLATE) for the dialog manager's tests: items in tree
// order, their texts and control data after them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "res/builder.h"

namespace dlgtest {

struct Item {
  uint16_t cls = 0;            // predefined class index (WC_* low word); 0 with a class name
  std::string className = {};  // a registered class by name
  std::string text = {};
  unsigned long style = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  uint16_t id = 0;
  uint16_t children = 0;
  std::vector<uint8_t> ctlData = {};
};

inline std::vector<uint8_t> Template(const std::vector<Item>& items, uint16_t focus = 0xFFFF) {
  const size_t dataAt = 14 + 30 * items.size();
  restest::Builder data;
  struct Offsets {
    uint16_t cls, text, ctl;
  };
  std::vector<Offsets> at;
  for (const Item& item : items) {
    Offsets o{};
    o.cls = static_cast<uint16_t>(dataAt + data.Size());
    data.Str(item.className, false);
    o.text = static_cast<uint16_t>(dataAt + data.Size());
    data.Str(item.text, false).U8(0);
    o.ctl = item.ctlData.empty() ? 0xFFFF : static_cast<uint16_t>(dataAt + data.Size());
    data.Raw(item.ctlData);
    at.push_back(o);
  }
  restest::Builder b;
  b.U16(static_cast<uint16_t>(dataAt + data.Size())).U16(0).U16(850).U16(14).U16(1).U16(focus);
  b.U16(0);
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    const bool named = !item.className.empty();
    b.U16(0).U16(item.children);
    b.U16(static_cast<uint16_t>(item.className.size())).U16(named ? at[i].cls : item.cls);
    b.U16(static_cast<uint16_t>(item.text.size())).U16(at[i].text);
    b.U32(static_cast<uint32_t>(item.style));
    b.U16(static_cast<uint16_t>(item.x)).U16(static_cast<uint16_t>(item.y));
    b.U16(static_cast<uint16_t>(item.cx)).U16(static_cast<uint16_t>(item.cy));
    b.U16(item.id).U16(0xFFFF).U16(at[i].ctl);
  }
  b.Raw(data.bytes);
  return b.bytes;
}

// One 32-bit word of frame creation flags, as a dialog frame's control data.
inline std::vector<uint8_t> FrameFlags(uint32_t fcf) {
  restest::Builder b;
  b.U32(fcf);
  return b.bytes;
}

}  // namespace dlgtest
