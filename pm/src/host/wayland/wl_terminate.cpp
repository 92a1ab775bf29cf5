// SPDX-License-Identifier: MIT
#include "host/wayland/wl_terminate.h"

#include <cstdio>
#include <cstdlib>

namespace pm::host::wayland {
namespace {

// Replaces libstdc++'s default terminate handler, which prints one line to stderr under the name
// held here and aborts.
std::string_view g_program = "noctra";

}  // namespace

void NameForEnding(std::string_view program) { g_program = program; }

}  // namespace pm::host::wayland

namespace __gnu_cxx {

void __verbose_terminate_handler() {
  const std::string_view name = pm::host::wayland::g_program;
  // A string_view need not be null-terminated, so its length goes in as the precision.
  std::fprintf(stderr, "%.*s: internal error, ending\n", static_cast<int>(name.size()),
               name.data());
  std::abort();
}

}  // namespace __gnu_cxx
