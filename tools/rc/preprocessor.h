// SPDX-License-Identifier: MIT
// Reads the script and the headers it includes: directives (#include, #define, #undef, #if,
// #ifdef, #ifndef, #elif, #else, #endif, #pragma, #error) are carried out in every file; the
// other lines of the script become its statement tokens, those of included headers (C
// declarations) are skipped, so only their #defines count.
#pragma once

#include <string>
#include <vector>

#include "lexer.h"
#include "macros.h"

namespace rc {

struct Preprocessed {
  std::vector<Token> tokens;  // the script's statements
  Macros macros;
  std::vector<std::string> files;  // the script and every header read, for the build's deps
};

// Quoted includes are looked up beside the including file, then in includeDirs; angle
// includes in includeDirs only. An include found nowhere is an error in the script; in a
// header it is a system header (<cstdint>) and holds nothing for us.
Preprocessed Preprocess(const std::string& script, const std::vector<std::string>& includeDirs);

// The whole content of a file, or an error at `from`.
std::string ReadFileOrFail(const std::string& path, const Location& from);

}  // namespace rc
