// SPDX-License-Identifier: MIT
// The process entry of a PM program on this layer: connect a host, then run the application's
// entry point on it. Where WAYLAND_DISPLAY names a compositor the Wayland host's module is
// loaded and asked first, else the X11 display is used; no display, a module that cannot be
// loaded, or a compositor that cannot host a blanker, is the one error reported here, with
// exit 1.
#include <cstdio>
#include <string>

#include "core/context.h"
#include "core/internal.h"
#include "ctl/controls.h"
#include "start/wayland_module.h"

int NoctraMain(void);

int main(int, char** argv) {
  pm::core::UseProgramName(argv[0] ? argv[0] : "");
  const std::string_view name = pm::core::ProgramName();
  std::string error;
  pm::start::WaylandModule wayland;  // outlives the host it makes
  pm::host::wayland::Outcome outcome = pm::host::wayland::Outcome::NoCompositor;
  std::unique_ptr<pm::host::Host> host;
  // A module that cannot be loaded ends the start: X11 behind a compositor, through XWayland,
  // would half work. So does a compositor that refused.
  if (pm::host::wayland::CompositorNamed()) {
    if (wayland.Load(error))
      host = wayland.Connect(name, error, outcome);
    else
      outcome = pm::host::wayland::Outcome::Refused;
  }
  if (!host && outcome == pm::host::wayland::Outcome::NoCompositor)
    host = pm::host::Connect(name, error);
  if (!host) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(name.size()), name.data(), error.c_str());
    return 1;
  }
  pm::core::UseHost(host.get());
  pm::core::UseClasses(pm::ctl::ControlClasses());
  const int rc = NoctraMain();
  pm::core::UseHost(nullptr);
  host.reset();
  return rc;
}
