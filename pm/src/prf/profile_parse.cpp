// SPDX-License-Identifier: MIT
// Parser of the profile file: bytes in, a Document of lines out, with the lines it could not
// read. Grammar (one line at a time; FORMAT.md has it with examples):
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
// value for exactly its bytes. Names are strings that are neither empty nor hold a NUL. A line
// that fits none of this, an entry before any header or a key given twice is reported and kept
// verbatim; entries under a header that could not be read are kept verbatim too (reported once,
// through their header), so they never slide into the application above.
#include <optional>
#include <set>

#include "prf/profile_doc.h"

namespace pm::prf {
namespace {

// Walks one line's bytes; every read is checked against the end.
class Cursor {
 public:
  explicit Cursor(std::span<const char> bytes) : bytes_(bytes) {}

  bool AtEnd() const { return pos_ >= bytes_.size(); }
  unsigned char Peek() const { return AtEnd() ? 0 : At(pos_); }
  bool Take(unsigned char c) {
    if (AtEnd() || At(pos_) != c) return false;
    ++pos_;
    return true;
  }
  std::optional<unsigned char> Next() {
    if (AtEnd()) return std::nullopt;
    return At(pos_++);
  }
  void SkipSpace() {
    while (!AtEnd() && (bytes_[pos_] == ' ' || bytes_[pos_] == '\t')) ++pos_;
  }

 private:
  unsigned char At(size_t i) const { return static_cast<unsigned char>(bytes_[i]); }

  std::span<const char> bytes_;
  size_t pos_ = 0;
};

int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<unsigned char> HexByte(Cursor& in) {
  const auto hi = in.Next();
  const auto lo = in.Next();
  if (!hi || !lo) return std::nullopt;
  const int h = HexValue(*hi);
  const int l = HexValue(*lo);
  if (h < 0 || l < 0) return std::nullopt;
  return static_cast<unsigned char>(h * 16 + l);
}

struct Failure {
  std::string reason;
};

// A quoted string; the opening quote is the next byte.
std::optional<Bytes> ParseString(Cursor& in, Failure& fail) {
  if (!in.Take('"')) {
    fail.reason = "expected '\"'";
    return std::nullopt;
  }
  Bytes out;
  for (;;) {
    const auto c = in.Next();
    if (!c) {
      fail.reason = "unterminated string";
      return std::nullopt;
    }
    if (*c == '"') return out;
    if (*c == '\\') {
      const auto e = in.Next();
      if (e && (*e == '\\' || *e == '"')) {
        out.push_back(static_cast<char>(*e));
      } else if (e && *e == 'x') {
        const auto b = HexByte(in);
        if (!b) {
          fail.reason = "\\x needs two hex digits";
          return std::nullopt;
        }
        out.push_back(static_cast<char>(*b));
      } else {
        fail.reason = "unknown escape (use \\\\, \\\" or \\xHH)";
        return std::nullopt;
      }
      continue;
    }
    if ((*c < 0x20 && *c != '\t') || *c == 0x7F) {
      fail.reason = "control byte in a string (write it as \\xHH)";
      return std::nullopt;
    }
    out.push_back(static_cast<char>(*c));
  }
}

std::optional<Bytes> ParseName(Cursor& in, Failure& fail) {
  auto name = ParseString(in, fail);
  if (!name) return std::nullopt;
  if (name->empty() || name->size() > kMaxNameBytes || name->find('\0') != Bytes::npos) {
    fail.reason = "a name must be 1 to 1023 bytes without NUL";
    return std::nullopt;
  }
  return name;
}

// The opening '<' is the next byte.
std::optional<Bytes> ParseHex(Cursor& in, Failure& fail) {
  in.Take('<');
  Bytes out;
  for (;;) {
    in.SkipSpace();
    if (in.Take('>')) return out;
    const auto b = HexByte(in);
    if (!b) {
      fail.reason = "hex data needs pairs of hex digits and a closing '>'";
      return std::nullopt;
    }
    out.push_back(static_cast<char>(*b));
  }
}

std::optional<Bytes> ParseValue(Cursor& in, Failure& fail) {
  std::optional<Bytes> value;
  if (in.Peek() == '"') {
    value = ParseString(in, fail);
    if (value) value->push_back('\0');
  } else if (in.Peek() == '<') {
    value = ParseHex(in, fail);
  } else {
    fail.reason = "expected a \"text\" or <hex> value";
    return std::nullopt;
  }
  if (value && value->size() > kMaxValueBytes) {
    fail.reason = "value longer than 65535 bytes";
    return std::nullopt;
  }
  return value;
}

bool AtLineEnd(Cursor& in, Failure& fail) {
  in.SkipSpace();
  if (in.AtEnd()) return true;
  fail.reason = "unexpected text after the end";
  return false;
}

}  // namespace

Document Document::Parse(std::span<const char> text, std::vector<BadLine>* bad) {
  Document doc;
  // Which application entries go to: a name, none yet, or a header that could not be read.
  enum class Section { kNone, kKnown, kUnreadable } section = Section::kNone;
  Bytes app;
  std::set<std::pair<Bytes, Bytes>> seen;

  size_t start = 0;
  size_t number = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && text[end] != '\n') ++end;
    Line line;
    const std::span<const char> whole = text.subspan(start, end - start);
    line.raw.assign(whole.begin(), whole.end());
    line.newline = end < text.size();
    ++number;

    std::span<const char> body = whole;
    if (!body.empty() && body.back() == '\r') body = body.first(body.size() - 1);
    Cursor in(body);
    in.SkipSpace();
    Failure fail;
    if (in.AtEnd() || in.Peek() == '#' || in.Peek() == ';') {
      // blank or comment
    } else if (in.Take('[')) {
      in.SkipSpace();
      auto name = ParseName(in, fail);
      bool ok = name.has_value();
      if (ok) {
        in.SkipSpace();
        ok = in.Take(']');
        if (!ok) fail.reason = "expected ']'";
      }
      if (ok) ok = AtLineEnd(in, fail);
      if (ok) {
        line.kind = Kind::kHeader;
        line.app = *name;
        app = *name;
        section = Section::kKnown;
      } else {
        section = Section::kUnreadable;
      }
    } else if (in.Peek() == '"') {
      auto key = ParseName(in, fail);
      std::optional<Bytes> value;
      if (key) {
        in.SkipSpace();
        if (in.Take('=')) {
          in.SkipSpace();
          value = ParseValue(in, fail);
        } else {
          fail.reason = "expected '='";
        }
      }
      if (value && AtLineEnd(in, fail)) {
        if (section == Section::kNone) {
          fail.reason = "entry before any [\"application\"] header";
        } else if (section == Section::kKnown) {
          if (seen.emplace(app, *key).second) {
            line.kind = Kind::kEntry;
            line.app = app;
            line.key = std::move(*key);
            line.value = std::move(*value);
          } else {
            fail.reason = "key given twice in this application; the first one counts";
          }
        }
      } else if (section == Section::kUnreadable) {
        fail.reason.clear();  // its header was reported already
      }
    } else if (section != Section::kUnreadable) {
      fail.reason = "unreadable line";
    }
    if (!fail.reason.empty() && bad) bad->push_back({number, line.raw, fail.reason});
    doc.lines_.push_back(std::move(line));
    start = end + 1;
  }
  return doc;
}

}  // namespace pm::prf
