// SPDX-License-Identifier: MIT
// One line of a profile read by the grammar of FORMAT.md: what kind of line it is, and its
// name and value. The parser reads every line with it once; the document reads the lines it
// keeps (headers and entries) again whenever it is asked for a name or a value, so it holds
// no decoded copy of them.
//
//   line    := ws* ( <empty> | comment | header | entry ) ws*      ; then '\n' or the file's end
//   comment := ('#' | ';') <any bytes>
//   header  := '[' ws* string ws* ']'                ; starts the application named by string
//   entry   := string ws* '=' ws* ( string | hex )   ; a key of the current application
//   string  := '"' ( <byte other than NUL CR LF '"' '\' and controls> | escape )* '"'
//   escape  := '\\' | '\"' | '\x' hexdigit hexdigit
//   hex     := '<' ws* ( hexdigit hexdigit ws* )* '>'
//   ws      := ' ' | '\t'           ; a '\r' before the '\n' is ignored too
//
// A text value (string) stands for its bytes followed by a NUL, as strings are stored; a hex
// value for exactly its bytes. Names are strings that are neither empty nor hold a NUL.
#pragma once

#include <string>
#include <string_view>

namespace pm::prf {

using Bytes = std::string;

// Names are NUL-terminated in the API, so they are never empty and never hold a NUL.
inline constexpr size_t kMaxNameBytes = 1023;
inline constexpr size_t kMaxValueBytes = 65535;

enum class LineKind {
  kBlank,      // nothing but spaces, or a comment
  kHeader,     // `name` is the application
  kEntry,      // `name` is the key, `value` its bytes
  kBadHeader,  // starts as a header but is none; `reason` says why
  kBad,        // anything else that cannot be read
};

// Reads one line, without its '\n'. `name` and `value` are overwritten (their storage is
// reused, so a caller reading many lines allocates little). With `value` null, an entry is
// read only up to its key: for lines already known to be entries. `reason` may be null.
LineKind ReadLine(std::string_view line, Bytes& name, Bytes* value, std::string* reason);

}  // namespace pm::prf
