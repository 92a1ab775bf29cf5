// SPDX-License-Identifier: MIT
// RenderedFonts in, C++ source text out: the constant tables behind pm::gpi::BuiltinFonts().
#pragma once

#include <span>
#include <string>

#include "render.h"

namespace fontgen {

std::string EmitSource(std::span<const RenderedFont> fonts);

// Writes `text` to `path` through a temporary file, replacing `path` only when its content
// differs (so dependants are not rebuilt for nothing). Returns false with `error` set.
bool WriteIfChanged(const std::string& path, const std::string& text, std::string& error);

}  // namespace fontgen
