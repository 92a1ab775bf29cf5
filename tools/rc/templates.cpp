// SPDX-License-Identifier: MIT
// Menu: [u32 cb][u16 codepage][u16 4][u16 count] then per item [style][attribute][id]
// [text NUL if MIS_TEXT][nested level if MIS_SUBMENU]. Dialog: the 14-byte header, the items
// in tree order (30 bytes each), then per item its class name, text, presentation parameters
// and control data, each reached by an offset in its item.
#include "templates.h"

#include "pm/pmmenu.h"

namespace rc {
namespace {

void WriteLevel(ByteWriter& w, const std::vector<MenuItemDef>& items, uint16_t codepage) {
  const size_t start = w.Size();
  w.U32(0);
  w.U16(codepage);
  w.U16(kMenuReserved);
  w.U16(static_cast<uint16_t>(items.size()));
  for (const MenuItemDef& item : items) {
    w.U16(item.style);
    w.U16(item.attribute);
    w.U16(item.id);
    if (item.style & MIS_TEXT) {
      w.Text(item.text);
      w.U8(0);
    }
    if (item.style & MIS_SUBMENU) WriteLevel(w, item.submenu, codepage);
  }
  w.PatchU32(start, static_cast<uint32_t>(w.Size() - start));
}

constexpr size_t kHeaderSize = 14;
constexpr size_t kItemSize = 30;
constexpr uint16_t kNone = 0xFFFF;

void Flatten(const ControlDef& c, std::vector<const ControlDef*>& out) {
  out.push_back(&c);
  for (const ControlDef& child : c.children) Flatten(child, out);
}

}  // namespace

std::vector<uint8_t> WriteMenu(const MenuDef& menu) {
  ByteWriter w;
  WriteLevel(w, menu.items, menu.codepage);
  return w.Take();
}

std::vector<uint8_t> WriteDialog(const DialogDef& dialog) {
  std::vector<const ControlDef*> items;
  Flatten(dialog.frame, items);

  ByteWriter w;
  w.U16(0);  // cbTemplate, patched
  w.U16(0);  // type
  w.U16(dialog.codepage);
  w.U16(kHeaderSize);  // offadlgti
  w.U16(1);            // fsTemplateStatus
  w.U16(kNone);        // iItemFocus: the dialog procedure sets the focus
  w.U16(0);            // coffPresParams
  for (size_t i = 0; i < items.size() * kItemSize; ++i) w.U8(0);

  auto offset = [&](const ControlDef& c) {
    if (w.Size() >= kNone) Fail(c.where, "dialog template larger than 65534 bytes");
    return static_cast<uint16_t>(w.Size());
  };
  for (size_t i = 0; i < items.size(); ++i) {
    const ControlDef& c = *items[i];
    const size_t at = kHeaderSize + i * kItemSize;
    w.PatchU16(at, 0);  // fsItemStatus
    w.PatchU16(at + 2, static_cast<uint16_t>(c.children.size()));
    if (c.className.empty()) {
      w.PatchU16(at + 4, 0);
      w.PatchU16(at + 6, c.classIndex);
    } else {
      w.PatchU16(at + 4, static_cast<uint16_t>(c.className.size()));
      w.PatchU16(at + 6, offset(c));
      w.Text(c.className);
      w.U8(0);
    }
    w.PatchU16(at + 10, offset(c));
    if (c.textResource) {
      // 0xFF then the id, with no NUL: the static loads the resource of that id.
      w.PatchU16(at + 8, 3);
      w.U8(0xFF);
      w.U16(*c.textResource);
    } else {
      if (c.text.size() >= kNone) Fail(c.where, "text too long");
      w.PatchU16(at + 8, static_cast<uint16_t>(c.text.size()));
      w.Text(c.text);
      w.U8(0);
    }
    w.PatchU32(at + 12, c.style);
    w.PatchU16(at + 16, static_cast<uint16_t>(c.x));
    w.PatchU16(at + 18, static_cast<uint16_t>(c.y));
    w.PatchU16(at + 20, static_cast<uint16_t>(c.cx));
    w.PatchU16(at + 22, static_cast<uint16_t>(c.cy));
    w.PatchU16(at + 24, c.id);
    if (c.presParams.empty()) {
      w.PatchU16(at + 26, kNone);
    } else {
      w.PatchU16(at + 26, offset(c));
      const size_t cbAt = w.Size();
      w.U32(0);
      for (const PresParamDef& p : c.presParams) {
        w.U32(p.id);
        w.U32(static_cast<uint32_t>(p.value.size()));
        w.Raw(p.value);
      }
      w.PatchU32(cbAt, static_cast<uint32_t>(w.Size() - cbAt - 4));
    }
    if (c.ctlData) {
      w.PatchU16(at + 28, offset(c));
      w.Raw(*c.ctlData);
    } else {
      w.PatchU16(at + 28, kNone);
    }
  }
  if (w.Size() > 0xFFFF) Fail(dialog.where, "dialog template larger than 65535 bytes");
  w.PatchU16(0, static_cast<uint16_t>(w.Size()));
  return w.Take();
}

}  // namespace rc
