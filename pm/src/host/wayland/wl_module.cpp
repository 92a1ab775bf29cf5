// SPDX-License-Identifier: MIT
// The module's one exported name: the process start finds it with dlsym and gets the host's
// Connect from it. The name is kModuleEntry's (wl_connect.h); the version script
// (wl_module.map) keeps every other symbol of the module local.
#include "host/wayland/wl_connect.h"

namespace {

constexpr pm::host::wayland::Module kModule = {&pm::host::wayland::Connect};

}  // namespace

extern "C" __attribute__((visibility("default"))) const pm::host::wayland::Module*
noctra_wayland_host() {
  return &kModule;
}
