// SPDX-License-Identifier: MIT
// Writers of the binary menu template and DLGTEMPLATE, the counterparts of the readers in
// pm/src/res: lengths and offsets are back-patched once what they measure is written.
#pragma once

#include <cstdint>
#include <vector>

#include "model.h"

namespace rc {

class ByteWriter {
 public:
  size_t Size() const { return bytes_.size(); }
  void U8(uint8_t v) { bytes_.push_back(v); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void Raw(const std::vector<uint8_t>& v) { bytes_.insert(bytes_.end(), v.begin(), v.end()); }
  void Text(const std::string& s) { bytes_.insert(bytes_.end(), s.begin(), s.end()); }
  void PatchU16(size_t at, uint16_t v) {
    bytes_[at] = static_cast<uint8_t>(v);
    bytes_[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  void PatchU32(size_t at, uint32_t v) {
    PatchU16(at, static_cast<uint16_t>(v));
    PatchU16(at + 2, static_cast<uint16_t>(v >> 16));
  }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// The menu's reserved header word, 4 in every level.
inline constexpr uint16_t kMenuReserved = 4;

std::vector<uint8_t> WriteMenu(const MenuDef& menu);

// Fails (with the dialog's location) when the template would outgrow its 16-bit offsets.
std::vector<uint8_t> WriteDialog(const DialogDef& dialog);

}  // namespace rc
