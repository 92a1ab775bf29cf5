// SPDX-License-Identifier: MIT
// The resource compiler as a library: script in, checked binary resources out. Every menu and
// dialog written is read back with the program's own readers and every image file is decoded
// with them, so what the build accepts is what the program can load.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "diagnostic.h"

namespace rc {

struct Options {
  std::string script;
  std::vector<std::string> includeDirs;
  // Image files are looked up beside the script, then here.
  std::vector<std::string> imageDirs;
};

struct CompiledResource {
  uint16_t type = 0;
  uint16_t id = 0;
  std::vector<uint8_t> bytes;
  std::string origin;  // "menu", "dialog" or the image file, for the generated comments
};

struct Compiled {
  std::vector<CompiledResource> resources;
  std::vector<std::string> inputs;  // every file read: script, headers, images
};

struct CompileResult {
  std::optional<Compiled> compiled;
  std::optional<Diagnostic> error;  // set when compiled is not
};

CompileResult Compile(const Options& options);

}  // namespace rc
