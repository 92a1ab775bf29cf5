// SPDX-License-Identifier: MIT
// What ends the program when the C++ runtime gives up (an allocation fails, a container is
// misused): one line and an abort. Nothing in the program catches an exception, so the runtime's
// default ending, which names the exception's type, would only add its demangler to every
// running copy of the program.
#include <cstdio>
#include <cstdlib>

#include "core/internal.h"

namespace __gnu_cxx {

void __verbose_terminate_handler() {
  // The name is known by now: the start-up code hands it over first.
  const std::string_view name = pm::core::ProgramName();
  std::fprintf(stderr, "%.*s: internal error, ending\n", static_cast<int>(name.size()),
               name.data());
  std::abort();
}

}  // namespace __gnu_cxx
