// SPDX-License-Identifier: MIT
// A profile file held in memory as its lines. Lines the parser understands (application headers
// and entries) carry their meaning; every line keeps its original bytes, so a change rewrites
// only the lines it touches and everything else (comments, unknown lines, other applications)
// goes back to the file as it came. Pure: no file access here (see profile_store.h).
#pragma once

#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pm::prf {

// Names and values are byte strings; std::string holds every byte value, NUL included.
using Bytes = std::string;

// Names are NUL-terminated in the API, so they are never empty and never hold a NUL.
inline constexpr size_t kMaxNameBytes = 1023;
inline constexpr size_t kMaxValueBytes = 65535;

struct BadLine {
  size_t line = 0;  // 1-based
  std::string raw;  // the line's bytes, without its end of line
  std::string reason;
};

class Document {
 public:
  // Reads the whole text. Lines it cannot read are kept verbatim and listed in `bad`.
  static Document Parse(std::span<const char> text, std::vector<BadLine>* bad);

  // The file's bytes: unchanged lines as they were read, changed ones in canonical form.
  std::string Render() const;

  // The value of (app, key), or null when absent.
  const Bytes* Find(std::string_view app, std::string_view key) const;

  // Application names in the order they first appear; the keys of one application likewise.
  std::vector<Bytes> Apps() const;
  std::vector<Bytes> Keys(std::string_view app) const;

  // Every entry, for comparisons (tests, fuzzing).
  std::map<std::pair<Bytes, Bytes>, Bytes> Entries() const;

  // Edits. Set rewrites the entry's line in place, or adds it after the application's last
  // entry, or adds the application at the end. The erasers return whether anything went.
  void Set(std::string_view app, std::string_view key, std::string_view value);
  bool EraseKey(std::string_view app, std::string_view key);
  bool EraseApp(std::string_view app);

  // Canonical forms of one line, as Render writes them for new or changed lines.
  static std::string HeaderLine(std::string_view app);
  static std::string EntryLine(std::string_view key, std::string_view value);

 private:
  enum class Kind { kOther, kHeader, kEntry };
  struct Line {
    Kind kind = Kind::kOther;
    std::string raw;      // bytes without the '\n'
    bool newline = true;  // the '\n' was there (only the last line of a file may lack it)
    Bytes app;            // kHeader, kEntry
    Bytes key;            // kEntry
    Bytes value;          // kEntry
  };

  std::vector<Line> lines_;
};

}  // namespace pm::prf
