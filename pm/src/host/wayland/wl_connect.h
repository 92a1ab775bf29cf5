// SPDX-License-Identifier: MIT
// The Wayland host's entry. The host is a module of the program's own (wl_module.cpp): the
// process start loads it only where a compositor may be, looks up its one name, kModuleEntry,
// and asks its Connect first; it falls back to the X11 host only when no compositor answers.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "host/host.h"

namespace pm::host::wayland {

enum class Outcome : uint8_t {
  NoCompositor,  // WAYLAND_DISPLAY unset, or nobody answers there: try X11
  Refused,       // a compositor answered but cannot let a program blank: `error` says why
  Connected,
};

// A compositor may be there: WAYLAND_DISPLAY names one. Without it the module is not loaded.
inline bool CompositorNamed() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name != nullptr && *name != '\0';
}

std::unique_ptr<Host> Connect(std::string_view program, std::string& error, Outcome& outcome);

// What the module gives the program, through its one exported function (kModuleEntry, of type
// ModuleEntry). Both are built from one tree and shipped together, so the seam is the host's
// C++ interface as it stands.
struct Module {
  decltype(&Connect) connect;
};
using ModuleEntry = const Module* (*)();
inline constexpr char kModuleEntry[] = "noctra_wayland_host";

}  // namespace pm::host::wayland
