// SPDX-License-Identifier: MIT
// Dialog template reader. First the header, then the item tree walked from the dialog item,
// each item's children counted against the template's room so a bad count cannot run on; then
// each item's data: class name and text by offset and length, presentation parameters as
// [u32 cb] then [u32 id][u32 cb][bytes] entries, control data up to the next data element.
#include "res/dialog_template.h"

#include <algorithm>

namespace pm::res {
namespace {

// Trims the data to the length the template states, then works in passes. ReadTree fills two
// parallel vectors, the public items and their raw offsets, so entry i of one belongs to entry i
// of the other. ReadDialogTemplate next collects and sorts every place where data starts, because
// the end of one item's control data may be set by any other item. Only then does it copy out
// names, texts, parameters and control data. The first error in any pass ends the read with its
// reason.
std::string At(size_t offset) { return " at byte " + std::to_string(offset); }
std::string Item(size_t index) { return "item " + std::to_string(index) + ": "; }

// Offsets and lengths that are needed only until the data has been copied into the matching
// DialogItem.
struct RawItem {
  uint16_t cchClassName = 0;
  uint16_t offClassName = 0;
  uint16_t cchText = 0;
  uint16_t offText = 0;
  uint16_t offPresParams = 0;
  uint16_t offCtlData = 0;
};

// Reads the item at `index` and, recursively, its children; `next` is the index after them.
std::optional<std::string> ReadTree(Bytes data, size_t first, size_t index, int depth, size_t& next,
                                    std::vector<DialogItem>& items, std::vector<RawItem>& raws) {
  // Bounds the recursion, whatever child counts the data holds.
  if (depth > kMaxDialogDepth) {
    return Item(index) + "nested deeper than " + std::to_string(kMaxDialogDepth);
  }
  const size_t at = first + index * kDlgItemSize;
  // Covers the dereferences below, whose last field ends at byte 30 of the item.
  if (!Fits(data, at, kDlgItemSize)) return Item(index) + "outside the template" + At(at);
  DialogItem item;
  RawItem raw;
  item.status = *U16At(data, at);
  item.children = *U16At(data, at + 2);
  raw.cchClassName = *U16At(data, at + 4);
  raw.offClassName = *U16At(data, at + 6);
  raw.cchText = *U16At(data, at + 8);
  raw.offText = *U16At(data, at + 10);
  item.style = *U32At(data, at + 12);
  item.x = *I16At(data, at + 16);
  item.y = *I16At(data, at + 18);
  item.cx = *I16At(data, at + 20);
  item.cy = *I16At(data, at + 22);
  item.id = *U16At(data, at + 24);
  raw.offPresParams = *U16At(data, at + 26);
  raw.offCtlData = *U16At(data, at + 28);
  const size_t room = (data.size() - first) / kDlgItemSize;
  // `room - index` counts the slots left, this item's included, and is at least 1 after the check
  // above. With 5 slots, item 2 has 3 left, so it may have at most 2 children.
  if (item.children >= room - index) {
    return Item(index) + std::to_string(item.children) + " children do not fit the template";
  }
  const uint16_t children = item.children;
  items.push_back(std::move(item));
  raws.push_back(raw);
  next = index + 1;
  for (uint16_t c = 0; c < children; ++c) {
    // `next` goes in by value as the child's index and by reference as the result, so each child
    // starts where the previous one's subtree ended. If item 1 has one child, its next sibling is
    // item 3.
    if (auto error = ReadTree(data, first, next, depth + 1, next, items, raws)) return error;
  }
  return std::nullopt;
}

std::optional<std::string> ReadPresParams(Bytes data, size_t at, std::vector<PresParam>& out) {
  auto cb = U32At(data, at);
  // cb does not count its own 4 bytes. A cb of 0 is valid and gives no parameters.
  if (!cb || !Fits(data, at + 4, *cb)) return "presentation parameters out of range" + At(at);
  const size_t end = at + 4 + *cb;
  size_t pos = at + 4;
  while (pos < end) {
    auto id = U32At(data, pos);
    auto len = U32At(data, pos + 4);
    // `pos + 8 > end` has to be tested before the subtraction, which would otherwise wrap round to
    // a huge size. A cb of 12 holds exactly one entry with a 4-byte value.
    if (!id || !len || pos + 8 > end || *len > end - pos - 8) {
      return "presentation parameter out of range" + At(pos);
    }
    PresParam param;
    param.id = *id;
    param.value.assign(data.begin() + pos + 8, data.begin() + pos + 8 + *len);
    out.push_back(std::move(param));
    pos += 8 + *len;
  }
  return std::nullopt;
}

}  // namespace

std::optional<uint16_t> DialogItem::TextResourceId() const {
  // The casts matter where char is signed: 0xFF would read as -1 and never match. Bytes FF 05 01
  // give id 0x0105, 261.
  if (text.size() != 3 || static_cast<uint8_t>(text[0]) != 0xFF) return std::nullopt;
  return static_cast<uint16_t>(static_cast<uint8_t>(text[1]) |
                               (static_cast<uint8_t>(text[2]) << 8));
}

Result<DialogTemplate> ReadDialogTemplate(Bytes data) {
  DialogTemplate dlg;
  auto cb = U16At(data, 0);
  if (!cb || data.size() < kDlgHeaderSize) return Error{"truncated dialog header"};
  if (*cb < kDlgHeaderSize + kDlgItemSize || *cb > data.size()) {
    return Error{"template length " + std::to_string(*cb) + " out of range for " +
                 std::to_string(data.size()) + " bytes"};
  }
  // From here each bounds check is against the template's own length, not the resource's.
  data = data.first(*cb);
  dlg.cbTemplate = *cb;
  dlg.type = *U16At(data, 2);
  dlg.codepage = *U16At(data, 4);
  dlg.offadlgti = *U16At(data, 6);
  dlg.status = *U16At(data, 8);
  dlg.itemFocus = *U16At(data, 10);
  dlg.coffPresParams = *U16At(data, 12);
  if (dlg.offadlgti < kDlgHeaderSize || !Fits(data, dlg.offadlgti, kDlgItemSize)) {
    return Error{"item array offset " + std::to_string(dlg.offadlgti) + " out of range"};
  }

  std::vector<RawItem> raws;
  size_t count = 0;
  // The dialog is item 0 at depth 1; `count` comes back as the index after the last item, which is
  // the number of items.
  if (auto error = ReadTree(data, dlg.offadlgti, 0, 1, count, dlg.items, raws)) {
    return Error{*error};
  }
  if (dlg.itemFocus != 0xFFFF && dlg.itemFocus >= count) {
    return Error{"focus item " + std::to_string(dlg.itemFocus) + " beyond the " +
                 std::to_string(count) + " items"};
  }

  // Control data carries no length of its own: it runs to the next thing the template holds.
  const size_t itemsEnd = dlg.offadlgti + count * kDlgItemSize;
  // The template's end is among the starts, so control data that nothing follows still finds an
  // end.
  std::vector<size_t> starts{dlg.offadlgti, itemsEnd, data.size()};
  for (size_t i = 0; i < count; ++i) {
    const RawItem& raw = raws[i];
    // Only the offsets this item adds are checked; the item array's own start, already in the
    // list, would fail the test.
    const size_t first = starts.size();
    if (raw.cchClassName) starts.push_back(raw.offClassName);
    if (raw.cchText) starts.push_back(raw.offText);
    if (raw.offPresParams != kNoOffset) starts.push_back(raw.offPresParams);
    if (raw.offCtlData != kNoOffset) starts.push_back(raw.offCtlData);
    // Data may sit anywhere but in the header or the items.
    for (size_t k = first; k < starts.size(); ++k) {
      if (starts[k] < kDlgHeaderSize || (starts[k] >= dlg.offadlgti && starts[k] < itemsEnd)) {
        return Error{Item(i) + "data overlaps the header or the items" + At(starts[k])};
      }
    }
  }
  std::sort(starts.begin(), starts.end());

  for (size_t i = 0; i < count; ++i) {
    DialogItem& item = dlg.items[i];
    const RawItem& raw = raws[i];
    if (raw.cchClassName == 0) {
      // With no name length, the offset field holds the class index instead.
      item.classIndex = raw.offClassName;
    } else {
      if (!Fits(data, raw.offClassName, raw.cchClassName)) {
        return Error{Item(i) + "class name out of range" + At(raw.offClassName)};
      }
      item.className.assign(data.begin() + raw.offClassName,
                            data.begin() + raw.offClassName + raw.cchClassName);
    }
    if (raw.cchText) {
      if (!Fits(data, raw.offText, raw.cchText)) {
        return Error{Item(i) + "text out of range" + At(raw.offText)};
      }
      item.text.assign(data.begin() + raw.offText, data.begin() + raw.offText + raw.cchText);
    }
    if (raw.offPresParams != kNoOffset) {
      if (auto error = ReadPresParams(data, raw.offPresParams, item.presParams)) {
        return Error{Item(i) + *error};
      }
    }
    if (raw.offCtlData != kNoOffset) {
      if (raw.offCtlData >= data.size()) {
        return Error{Item(i) + "control data out of range" + At(raw.offCtlData)};
      }
      // Takes the first start strictly beyond the offset, so a start shared by two items does not
      // give empty data. With starts 74, 80, 80, 96, data at 80 runs to 96.
      const size_t end = *std::upper_bound(starts.begin(), starts.end(), raw.offCtlData);
      item.hasCtlData = true;
      item.ctlData.assign(data.begin() + raw.offCtlData, data.begin() + end);
    }
  }
  return dlg;
}

}  // namespace pm::res
