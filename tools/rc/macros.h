// SPDX-License-Identifier: MIT
// The #define table and the evaluation of integer expressions over it: numbers, names of
// object-like macros, parentheses, casts such as (PCSZ)0xffff0003UL, unary - ~ !, the binary
// arithmetic, shift, bit and comparison operators, && || and defined(NAME).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lexer.h"

namespace rc {

struct Macro {
  std::vector<Token> body;
  Location where;
  bool functionLike = false;
  std::string unreadable;  // why the body could not be tokenized, if it could not
};

class Macros {
 public:
  void Define(const std::string& name, Macro macro) { table_[name] = std::move(macro); }
  void Undefine(const std::string& name) { table_.erase(name); }
  bool Defined(const std::string& name) const { return table_.count(name) != 0; }
  const Macro* Find(const std::string& name) const;

 private:
  std::map<std::string, Macro> table_;
};

// Reads one expression from tokens[pos...] and leaves pos on the first token after it.
// Values are 32-bit, read as signed (0xFFFFFFFF is -1); callers range-check for their field.
int64_t Evaluate(const std::vector<Token>& tokens, size_t& pos, const Macros& macros,
                 const Location& where);

// True when tokens[pos] can start an expression.
bool StartsExpression(const std::vector<Token>& tokens, size_t pos);

}  // namespace rc
