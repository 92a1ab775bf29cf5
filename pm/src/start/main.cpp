// SPDX-License-Identifier: MIT
// The process entry of a PM program on this layer: connect a host, then run the application's
// entry point on it. A Wayland compositor that answers is used, else the X11 display; no display,
// or a compositor that cannot host a blanker, is the one error reported here, with exit 1.
#include <cstdio>
#include <string>

#include "core/context.h"
#include "core/internal.h"
#include "ctl/controls.h"
#include "host/wayland/wl_connect.h"

int NoctraMain(void);

int main(int, char** argv) {
  pm::core::UseProgramName(argv[0] ? argv[0] : "");
  const std::string_view name = pm::core::ProgramName();
  std::string error;
  pm::host::wayland::Outcome wayland = pm::host::wayland::Outcome::NoCompositor;
  std::unique_ptr<pm::host::Host> host = pm::host::wayland::Connect(name, error, wayland);
  // Never X11 behind a compositor that refused: through XWayland it would half work.
  if (!host && wayland == pm::host::wayland::Outcome::NoCompositor)
    host = pm::host::Connect(name, error);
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
