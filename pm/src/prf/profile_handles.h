// SPDX-License-Identifier: MIT
// The open profiles of the process, addressed by HINI: slot index + 1 in the low 16 bits and a
// generation in the high 16 bits, so a handle that was closed (or whose slot was reused since)
// is refused.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace pm::prf {

template <typename T>
class HandleTable {
 public:
  // The new object's handle; 0 when the table is full.
  uint32_t Add(std::unique_ptr<T> value) {
    size_t slot = 0;
    while (slot < slots_.size() && slots_[slot].value) ++slot;
    if (slot == slots_.size()) {
      if (slots_.size() >= 0xFFFE) return 0;
      slots_.emplace_back();
    }
    Slot& s = slots_[slot];
    s.generation = static_cast<uint16_t>(s.generation == 0xFFFF ? 1 : s.generation + 1);
    s.value = std::move(value);
    return (static_cast<uint32_t>(s.generation) << 16) | static_cast<uint32_t>(slot + 1);
  }

  T* Get(uint32_t handle) const {
    const uint32_t index = handle & 0xFFFF;
    if (index == 0 || index > slots_.size()) return nullptr;
    const Slot& s = slots_[index - 1];
    if (!s.value || s.generation != (handle >> 16)) return nullptr;
    return s.value.get();
  }

  // Frees every object. Generations stay, so no handle given out before is taken again.
  void Clear() {
    for (Slot& s : slots_) s.value.reset();
  }

  bool Remove(uint32_t handle) {
    if (!Get(handle)) return false;
    slots_[(handle & 0xFFFF) - 1].value.reset();
    return true;
  }

 private:
  struct Slot {
    uint16_t generation = 0;
    std::unique_ptr<T> value;
  };
  std::vector<Slot> slots_;
};

}  // namespace pm::prf
