// SPDX-License-Identifier: MIT
// Little-endian byte sink for the OS/2 bitmap headers the generator writes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace art {

// Appends to one growing buffer, building the wider writes from the single-byte one so the low
// byte comes first on any host; take() moves the buffer out and so comes last.
class ByteWriter {
 public:
  void u8(std::uint8_t v) { bytes_.push_back(v); }
  void u16(std::uint16_t v) {
    u8(static_cast<std::uint8_t>(v & 0xFF));
    u8(static_cast<std::uint8_t>(v >> 8));
  }
  // Low half first: 0x00010203 is stored as 03 02 01 00.
  void u32(std::uint32_t v) {
    u16(static_cast<std::uint16_t>(v & 0xFFFF));
    u16(static_cast<std::uint16_t>(v >> 16));
  }
  void tag(std::string_view two_chars) {
    for (char c : two_chars) u8(static_cast<std::uint8_t>(c));
  }
  void zeros(std::size_t n) { bytes_.insert(bytes_.end(), n, 0); }

  std::size_t size() const { return bytes_.size(); }
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace art
