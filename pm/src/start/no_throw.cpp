// SPDX-License-Identifier: MIT
// Release only: the C++ runtime's reports of a misused container or a failed allocation end the
// program through the terminate handler rather than as exceptions. Nothing in the program
// catches one, so this is how they would end anyway; with nothing left that throws, the
// runtime's unwinder and exception support (a fifth of the program's code) stay out of it.
// Debug builds keep the runtime's own, which the sanitizers know.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace __gnu_cxx {
[[noreturn]] void __verbose_terminate_handler();
}

namespace {
[[noreturn]] void GiveUp() { __gnu_cxx::__verbose_terminate_handler(); }
}  // namespace

namespace std {

[[noreturn]] void __throw_bad_alloc() { GiveUp(); }
[[noreturn]] void __throw_bad_array_new_length() { GiveUp(); }
[[noreturn]] void __throw_bad_function_call() { GiveUp(); }
[[noreturn]] void __throw_logic_error(const char*) { GiveUp(); }
[[noreturn]] void __throw_length_error(const char*) { GiveUp(); }
[[noreturn]] void __throw_out_of_range(const char*) { GiveUp(); }
[[noreturn]] void __throw_out_of_range_fmt(const char*, ...) { GiveUp(); }

}  // namespace std

// The replaceable allocation functions, without the runtime's throwing versions.
void* operator new(std::size_t size) {
  if (void* p = std::malloc(size ? size : 1)) return p;
  GiveUp();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
