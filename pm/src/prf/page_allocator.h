// SPDX-License-Identifier: MIT
// An allocator for the profile's large buffers (the file's text, the tables of its lines)
// that maps pages of its own for large blocks and unmaps them when they are freed. Through
// malloc, a freed block of many megabytes can stay resident for good: once one such block
// has been freed, malloc serves the next ones from its heap, which it seldom gives back. A
// program that reads a large profile once must not keep its size for the rest of the day.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace pm::prf {

template <typename T>
struct PageAllocator {
  using value_type = T;
  static constexpr size_t kMappedBytes = 64 * 1024;  // smaller blocks go through malloc

  PageAllocator() = default;
  template <typename U>
  PageAllocator(const PageAllocator<U>&) {}  // NOLINT: rebinding, as containers do

  T* allocate(size_t n) {
    if (n * sizeof(T) < kMappedBytes) return std::allocator<T>().allocate(n);
    void* p =
        ::mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) std::__throw_bad_alloc();  // fails as std::allocator does
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t n) {
    if (n * sizeof(T) < kMappedBytes) {
      std::allocator<T>().deallocate(p, n);
    } else {
      ::munmap(p, n * sizeof(T));
    }
  }

  template <typename U>
  bool operator==(const PageAllocator<U>&) const {
    return true;
  }
};

// The bytes of a profile file, as read and as edited.
using FileText = std::basic_string<char, std::char_traits<char>, PageAllocator<char>>;

template <typename T>
using PageVector = std::vector<T, PageAllocator<T>>;

}  // namespace pm::prf
