// SPDX-License-Identifier: MIT
// Little-endian byte building for hand-made resource fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace restest {

struct Builder {
  std::vector<uint8_t> bytes;

  Builder& U8(uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  Builder& U16(uint16_t v) { return U8(static_cast<uint8_t>(v)).U8(static_cast<uint8_t>(v >> 8)); }
  Builder& U32(uint32_t v) {
    return U16(static_cast<uint16_t>(v)).U16(static_cast<uint16_t>(v >> 16));
  }
  Builder& Str(const std::string& s, bool nul = true) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    if (nul) bytes.push_back(0);
    return *this;
  }
  Builder& Raw(const std::vector<uint8_t>& v) {
    bytes.insert(bytes.end(), v.begin(), v.end());
    return *this;
  }
  size_t Size() const { return bytes.size(); }
};

inline void Patch16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

inline void Patch32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  Patch16(b, at, static_cast<uint16_t>(v));
  Patch16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

// A menu level around already-built items: [cb][codepage 850][4][count] items.
inline std::vector<uint8_t> MenuLevelBytes(uint16_t count, const std::vector<uint8_t>& items) {
  Builder b;
  b.U32(static_cast<uint32_t>(10 + items.size())).U16(850).U16(4).U16(count).Raw(items);
  return b.bytes;
}

// A chain of `depth` levels, each holding one MIS_TEXT|MIS_SUBMENU item "x" over the next;
// the innermost holds one plain text item.
inline std::vector<uint8_t> MenuChain(int depth) {
  Builder leaf;
  leaf.U16(1).U16(0).U16(1).Str("x");
  std::vector<uint8_t> level = MenuLevelBytes(1, leaf.bytes);
  for (int d = 1; d < depth; ++d) {
    Builder item;
    item.U16(0x11).U16(0).U16(static_cast<uint16_t>(d + 1)).Str("x").Raw(level);
    level = MenuLevelBytes(1, item.bytes);
  }
  return level;
}

// A dialog template of `depth` items, each the only child of the one before.
inline std::vector<uint8_t> DialogChain(int depth) {
  Builder b;
  const size_t size = 14 + 30 * static_cast<size_t>(depth);
  b.U16(static_cast<uint16_t>(size)).U16(0).U16(850).U16(14).U16(1).U16(0xFFFF).U16(0);
  for (int i = 0; i < depth; ++i) {
    b.U16(0).U16(i + 1 < depth ? 1 : 0).U16(0).U16(5).U16(0).U16(0);
    b.U32(0x80000001).U16(0).U16(0).U16(10).U16(10).U16(static_cast<uint16_t>(i));
    b.U16(0xFFFF).U16(0xFFFF);
  }
  return b.bytes;
}

// An OS/2 1.x bitmap file ("BM", 12-byte info header, RGB table) or, with v2, the version-2
// form (64-byte BITMAPINFOHEADER2, RGB2 table). Rows are given bottom row first, unpadded.
inline std::vector<uint8_t> BitmapFile(bool v2, uint16_t bits, uint32_t cx, uint32_t cy,
                                       const std::vector<uint32_t>& palette,
                                       const std::vector<std::vector<uint8_t>>& rows,
                                       uint32_t cbImage = 0) {
  const size_t entry = v2 ? 4 : 3;
  const size_t info = v2 ? 64 : 12;
  const uint32_t offBits = static_cast<uint32_t>(14 + info + palette.size() * entry);
  Builder b;
  b.Str("BM", false).U32(static_cast<uint32_t>(14 + info)).U16(0).U16(0).U32(offBits);
  if (v2) {
    b.U32(64).U32(cx).U32(cy).U16(1).U16(bits).U32(0).U32(cbImage);
    b.U32(0).U32(0).U32(static_cast<uint32_t>(bits <= 8 ? palette.size() : 0)).U32(0);
    for (int i = 0; i < 24; ++i) b.U8(0);
  } else {
    b.U32(12).U16(static_cast<uint16_t>(cx)).U16(static_cast<uint16_t>(cy)).U16(1).U16(bits);
  }
  for (uint32_t c : palette) {
    b.U8(static_cast<uint8_t>(c))
        .U8(static_cast<uint8_t>(c >> 8))
        .U8(static_cast<uint8_t>(c >> 16));
    if (v2) b.U8(0);
  }
  const size_t stride = (cx * bits + 31) / 32 * 4;
  for (const auto& row : rows) {
    std::vector<uint8_t> padded = row;
    padded.resize(stride, 0);
    b.Raw(padded);
  }
  return b.bytes;
}

// A monochrome pointer ("PT") of 8 x 2 pixels; xorRows then andRows, bottom row first, one
// byte a row (8 pixels, high bit leftmost).
inline std::vector<uint8_t> MonoPointer(const std::vector<uint8_t>& xorRows,
                                        const std::vector<uint8_t>& andRows) {
  Builder b;
  b.Str("PT", false).U32(26).U16(3).U16(1).U32(32);
  b.U32(12).U16(8).U16(static_cast<uint16_t>(2 * xorRows.size())).U16(1).U16(1);
  b.U8(0).U8(0).U8(0).U8(255).U8(255).U8(255);
  for (uint8_t r : xorRows) b.U8(r).U8(0).U8(0).U8(0);
  for (uint8_t r : andRows) b.U8(r).U8(0).U8(0).U8(0);
  return b.bytes;
}

}  // namespace restest
