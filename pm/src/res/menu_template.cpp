// SPDX-License-Identifier: MIT
// Menu template reader: one level is [u32 cb][u16 codepage][u16 reserved][u16 count] then
// count items of [u16 style][u16 attribute][u16 id][text NUL if MIS_TEXT][level if MIS_SUBMENU].
// Every level must fill exactly the bytes its cb gives it, inside its parent's.
#include "res/menu_template.h"

#include "pm/pmmenu.h"

namespace pm::res {
namespace {

// Reads the menu by recursion: ReadMenuTemplate starts ReadLevel on the whole data, and ReadLevel
// calls itself for each pull-down with its own end as the new limit. A finished level is moved
// into the item that owns it, and the parent skips ahead by that level's cb. An error in a nested
// level passes up unchanged and ends the whole read.
std::string At(size_t offset) { return " at byte " + std::to_string(offset); }

Result<MenuLevel> ReadLevel(Bytes data, size_t at, size_t limit, int depth) {
  if (depth > kMaxMenuDepth) {
    return Error{"pull-downs nested deeper than " + std::to_string(kMaxMenuDepth) + At(at)};
  }
  // Cutting only the tail keeps offsets counted from the template's start, so error messages name
  // the true position.
  Bytes bounded = data.first(limit);
  auto cb = U32At(bounded, at);
  auto codepage = U16At(bounded, at + 4);
  auto reserved = U16At(bounded, at + 6);
  auto count = U16At(bounded, at + 8);
  if (!cb || !codepage || !reserved || !count) return Error{"truncated menu header" + At(at)};
  if (*cb < kMenuHeaderSize || !Fits(bounded, at, *cb)) {
    return Error{"menu length " + std::to_string(*cb) + " out of range" + At(at)};
  }
  const size_t end = at + *cb;
  // Narrowed again to this level's end, so a text without its NUL cannot run into what follows the
  // level.
  bounded = data.first(end);
  // Bounds the reserve below by the bytes present: a cb of 22 leaves 12 after the header, room for
  // at most 2 items.
  if (static_cast<size_t>(*count) * kMenuItemSize > *cb - kMenuHeaderSize) {
    return Error{"item count " + std::to_string(*count) + " too large for " + std::to_string(*cb) +
                 " bytes" + At(at)};
  }

  MenuLevel level;
  level.cb = *cb;
  level.codepage = *codepage;
  level.reserved = *reserved;
  level.items.reserve(*count);
  size_t pos = at + kMenuHeaderSize;
  for (uint16_t i = 0; i < *count; ++i) {
    MenuItem item;
    auto style = U16At(bounded, pos);
    auto attribute = U16At(bounded, pos + 2);
    auto id = U16At(bounded, pos + 4);
    if (!style || !attribute || !id) return Error{"truncated menu item" + At(pos)};
    item.style = *style;
    item.attribute = *attribute;
    item.id = *id;
    pos += kMenuItemSize;
    if (item.style & MIS_TEXT) {
      auto text = CStringAt(bounded, pos);
      if (!text) return Error{"menu item text without NUL" + At(pos)};
      // An empty text still takes one byte, its NUL.
      pos += text->size() + 1;
      item.text = std::move(*text);
    }
    if (item.style & MIS_SUBMENU) {
      auto sub = ReadLevel(data, pos, end, depth + 1);
      if (!sub) return Error{sub.error()};
      pos += sub->cb;
      item.submenu = std::make_unique<MenuLevel>(std::move(sub.value()));
    }
    level.items.push_back(std::move(item));
  }
  if (pos != end) {
    return Error{"menu length " + std::to_string(*cb) + " does not match its " +
                 std::to_string(pos - at) + " bytes of items" + At(at)};
  }
  return level;
}

}  // namespace

Result<MenuLevel> ReadMenuTemplate(Bytes data) { return ReadLevel(data, 0, data.size(), 1); }

}  // namespace pm::res
