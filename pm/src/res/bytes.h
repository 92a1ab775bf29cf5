// SPDX-License-Identifier: MIT
// Bounds-checked little-endian reads at an offset of a byte span: each returns nothing when the
// value would reach past the end, so a reader never touches a byte it was not given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace pm::res {

using Bytes = std::span<const uint8_t>;

inline bool Fits(Bytes data, size_t at, size_t count) {
  return at <= data.size() && count <= data.size() - at;
}

inline std::optional<uint8_t> U8At(Bytes data, size_t at) {
  if (!Fits(data, at, 1)) return std::nullopt;
  return data[at];
}

inline std::optional<uint16_t> U16At(Bytes data, size_t at) {
  if (!Fits(data, at, 2)) return std::nullopt;
  return static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
}

inline std::optional<uint32_t> U32At(Bytes data, size_t at) {
  if (!Fits(data, at, 4)) return std::nullopt;
  return static_cast<uint32_t>(data[at]) | (static_cast<uint32_t>(data[at + 1]) << 8) |
         (static_cast<uint32_t>(data[at + 2]) << 16) | (static_cast<uint32_t>(data[at + 3]) << 24);
}

inline std::optional<int16_t> I16At(Bytes data, size_t at) {
  auto v = U16At(data, at);
  if (!v) return std::nullopt;
  return static_cast<int16_t>(*v);
}

// The NUL-terminated string that starts at `at`, without its NUL; nothing when no NUL comes
// before the end.
inline std::optional<std::string> CStringAt(Bytes data, size_t at) {
  if (at >= data.size()) return std::nullopt;
  for (size_t i = at; i < data.size(); ++i) {
    if (data[i] == 0) return std::string(data.begin() + at, data.begin() + i);
  }
  return std::nullopt;
}

}  // namespace pm::res
