// SPDX-License-Identifier: MIT
// The process entry of a PM program on this layer: connect the linked host, then run the
// application's entry point on it. No display is the one error reported here, with exit 1.
#include <cstdio>
#include <string>

#include "core/context.h"
#include "core/internal.h"
#include "ctl/controls.h"

int NoctraMain(void);

int main(int, char** argv) {
  pm::core::UseProgramName(argv[0] ? argv[0] : "");
  const std::string_view name = pm::core::ProgramName();
  std::string error;
  std::unique_ptr<pm::host::Host> host = pm::host::Connect(name, error);
  if (!host) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(name.size()), name.data(), error.c_str());
    return 1;
  }
  pm::core::UseHost(host.get());
  pm::core::UseClasses(pm::ctl::ControlClasses());
  const int rc = NoctraMain();
  pm::core::UseHost(nullptr);
  return rc;
}
