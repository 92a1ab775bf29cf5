// SPDX-License-Identifier: MIT
// Output of the resource compiler: the C++ source of the resource table, the build's
// dependency file, and writing either only when its content changed.
#pragma once

#include <string>

#include "compiler.h"

namespace rc {

// A source defining pm::res::LinkedResources() over constant arrays (no code runs at start-up).
std::string EmitTable(const Compiled& compiled, const std::string& script);

// A Make-style dependency line: "target: input ...".
std::string EmitDepfile(const std::string& target, const Compiled& compiled);

// Writes `content` to a temporary file beside `path` and renames it over `path`, unless
// `path` already holds exactly that. False with a reason on failure.
bool WriteIfChanged(const std::string& path, const std::string& content, std::string& error);

}  // namespace rc
