// SPDX-License-Identifier: MIT
// Tokens of the resource script and of the headers it includes: names, numbers (C suffixes
// dropped), strings (C escapes), and punctuation. Comments and line splices are removed first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "diagnostic.h"

namespace rc {

enum class TokenKind { Name, Number, String, Punct };

struct Token {
  TokenKind kind = TokenKind::Punct;
  std::string text;    // the name, the punctuation, or a string's bytes after escapes
  uint64_t value = 0;  // numbers
  Location where;

  bool Is(const char* punct) const { return kind == TokenKind::Punct && text == punct; }
  bool IsName(const char* name) const { return kind == TokenKind::Name && text == name; }
};

// One logical line: its first physical line number and its text without comments.
struct SourceLine {
  int line = 0;
  std::string text;
};

// Splits a file into logical lines: backslash-newline joined, comments blanked (a comment
// may span lines; the line numbers stay those of the physical lines).
std::vector<SourceLine> SplitLines(const std::string& file, const std::string& content);

// Tokens of one logical line. Names may contain '.' after the first character, so that
// unquoted file names (monitor.ptr) are one token.
std::vector<Token> Tokenize(const std::string& file, const SourceLine& line);

}  // namespace rc
