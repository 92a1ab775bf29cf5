// SPDX-License-Identifier: MIT
// The Wayland host's entry: the process start asks it first, and falls back to the X11 host
// only when no compositor answers.
#pragma once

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

std::unique_ptr<Host> Connect(std::string_view program, std::string& error, Outcome& outcome);

}  // namespace pm::host::wayland
