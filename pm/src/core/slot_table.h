// SPDX-License-Identifier: MIT
// A table of objects addressed by 32-bit handles: slot index in the low 16 bits (offset so that
// no handle collides with the reserved HWND_* values), generation in the high 16 bits. A handle
// to a freed slot, or to a slot reused since, is refused.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace pm::core {

template <typename T>
class SlotTable {
 public:
  static constexpr uint32_t kFirstIndex = 16;

  // Stores `value` and returns its handle; 0 when the table is full.
  uint32_t Add(std::unique_ptr<T> value) {
    uint32_t slot = 0;
    if (!free_.empty()) {
      slot = free_.back();
      free_.pop_back();
    } else {
      if (slots_.size() >= 0xFFFF - kFirstIndex) return 0;
      slot = static_cast<uint32_t>(slots_.size());
      slots_.push_back({});
    }
    Slot& s = slots_[slot];
    s.generation = static_cast<uint16_t>(s.generation + 1 == 0 ? 1 : s.generation + 1);
    s.value = std::move(value);
    return (static_cast<uint32_t>(s.generation) << 16) | (slot + kFirstIndex);
  }

  T* Get(uint32_t handle) const {
    const uint32_t index = handle & 0xFFFF;
    if (index < kFirstIndex) return nullptr;
    const uint32_t slot = index - kFirstIndex;
    if (slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[slot];
    if (!s.value || s.generation != (handle >> 16)) return nullptr;
    return s.value.get();
  }

  // Frees the object; returns false for an unknown or stale handle.
  bool Remove(uint32_t handle) {
    if (!Get(handle)) return false;
    const uint32_t slot = (handle & 0xFFFF) - kFirstIndex;
    slots_[slot].value.reset();
    free_.push_back(slot);
    return true;
  }

  template <typename F>
  void ForEach(F&& f) const {
    for (size_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i].value) {
        f((static_cast<uint32_t>(slots_[i].generation) << 16) |
              static_cast<uint32_t>(i + kFirstIndex),
          *slots_[i].value);
      }
    }
  }

 private:
  struct Slot {
    uint16_t generation = 0;
    std::unique_ptr<T> value;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

}  // namespace pm::core
