// SPDX-License-Identifier: MIT
// What ends the program when the C++ runtime gives up (an allocation fails, a container is
// misused): one line and an abort. Nothing in the program catches an exception, so the runtime's
// default ending, which names the exception's type, would only add its demangler to every
// running copy of the program.
#include <cstdio>
#include <cstdlib>

namespace __gnu_cxx {

[[noreturn]] void __verbose_terminate_handler() {
  std::fputs("noctra: internal error, ending\n", stderr);
  std::abort();
}

}  // namespace __gnu_cxx
