// SPDX-License-Identifier: MIT
// How the module ends when its own copy of the C++ runtime gives up (an allocation fails):
// as the program does (pm/src/start/terminate.cpp), one line under the program's name and an
// abort, without the runtime's default ending and the demangler it would bring along.
#pragma once

#include <string_view>

namespace pm::host::wayland {

// The name the line begins with; Connect hands it over first. It lives as long as the process.
void NameForEnding(std::string_view program);

}  // namespace pm::host::wayland
