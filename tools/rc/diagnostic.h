// SPDX-License-Identifier: MIT
// Errors of the resource compiler: where in which file, and why. Parsing stops at the first.
#pragma once

#include <string>

namespace rc {

struct Location {
  std::string file;
  int line = 0;
};

struct Diagnostic {
  Location where;
  std::string reason;

  // "file:line: reason", as compilers print it.
  std::string Format() const {
    return where.file + ":" + std::to_string(where.line) + ": " + reason;
  }
};

// Thrown inside the compiler only; Compile() turns it into its result.
struct CompileError {
  Diagnostic diagnostic;
};

[[noreturn]] inline void Fail(const Location& where, std::string reason) {
  throw CompileError{{where, std::move(reason)}};
}

}  // namespace rc
