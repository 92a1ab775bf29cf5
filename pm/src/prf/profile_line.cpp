// SPDX-License-Identifier: MIT
// The grammar of one profile line (profile_line.h has it), read with every access checked
// against the line's end.
#include "prf/profile_line.h"

namespace pm::prf {
namespace {

// Decodes one profile line in a single forward pass. A cursor hands out bytes without stepping
// past the end of its view, and ReadLine picks the line's kind from the first byte after the
// leading space. The readers for strings, names, hex data and values share that cursor, so each
// must start where the one before it stopped. They fill their output as they go, so a failed read
// can leave it half filled.
class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : bytes_(bytes) {}

  bool AtEnd() const { return pos_ >= bytes_.size(); }
  unsigned char Peek() const { return AtEnd() ? 0 : At(pos_); }
  bool Take(unsigned char c) {
    if (AtEnd() || At(pos_) != c) return false;
    ++pos_;
    return true;
  }
  // The next byte, or -1 at the end.
  int Next() { return AtEnd() ? -1 : At(pos_++); }
  void SkipSpace() {
    while (!AtEnd() && (bytes_[pos_] == ' ' || bytes_[pos_] == '\t')) ++pos_;
  }
  // The bytes from here that stand for themselves inside a string, taken at once.
  std::string_view TakePlain() {
    const char* const from = bytes_.data() + pos_;
    const char* const end = bytes_.data() + bytes_.size();
    const char* p = from;
    for (; p < end; ++p) {
      const auto c = static_cast<unsigned char>(*p);
      // A tab passes as plain, and so do bytes from 0x80 up: the unsigned cast keeps those from
      // comparing below 0x20.
      if (c == '"' || c == '\\' || (c < 0x20 && c != '\t') || c == 0x7F) break;
    }
    pos_ += static_cast<size_t>(p - from);
    return std::string_view(from, static_cast<size_t>(p - from));
  }

 private:
  unsigned char At(size_t i) const { return static_cast<unsigned char>(bytes_[i]); }

  std::string_view bytes_;
  size_t pos_ = 0;
};

int HexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two hex digits as a byte, or -1.
int HexByte(Cursor& in) {
  // Both digits are consumed before either is checked, high one first: "4a" gives 4 * 16 + 10 =
  // 74.
  const int h = HexValue(in.Next());
  const int l = HexValue(in.Next());
  return h < 0 || l < 0 ? -1 : h * 16 + l;
}

// Keeps the first reason given: the innermost failure says the most.
class Failure {
 public:
  explicit Failure(std::string* reason) : reason_(reason) {}
  bool operator()(const char* why) {
    if (reason_) *reason_ = why;
    return false;
  }

 private:
  std::string* reason_;
};

// A quoted string into `out`; the opening quote is the next byte.
bool ReadString(Cursor& in, Bytes& out, Failure& fail) {
  out.clear();
  if (!in.Take('"')) return fail("expected '\"'");
  for (;;) {
    out += in.TakePlain();
    // TakePlain stopped at a quote, a backslash, a control byte or the end, so whatever passes the
    // tests below is a control byte.
    const int c = in.Next();
    if (c < 0) return fail("unterminated string");
    if (c == '"') return true;
    if (c == '\\') {
      const int e = in.Next();
      if (e == '\\' || e == '"') {
        out.push_back(static_cast<char>(e));
      } else if (e == 'x') {
        const int b = HexByte(in);
        if (b < 0) return fail("\\x needs two hex digits");
        out.push_back(static_cast<char>(b));
      } else {
        return fail("unknown escape (use \\\\, \\\" or \\xHH)");
      }
      continue;
    }
    return fail("control byte in a string (write it as \\xHH)");
  }
}

bool ReadName(Cursor& in, Bytes& out, Failure& fail) {
  if (!ReadString(in, out, fail)) return false;
  // Checked on the decoded bytes, since \x00 can bring in a NUL and an escape counts as one byte.
  if (out.empty() || out.size() > kMaxNameBytes || out.find('\0') != Bytes::npos) {
    return fail("a name must be 1 to 1023 bytes without NUL");
  }
  return true;
}

// The opening '<' is the next byte.
bool ReadHex(Cursor& in, Bytes& out, Failure& fail) {
  out.clear();
  in.Take('<');
  for (;;) {
    in.SkipSpace();
    if (in.Take('>')) return true;
    // Space may stand between pairs but not inside one: "<4a 4b>" is two bytes, "<4 a>" fails, and
    // "<>" is an empty value.
    const int b = HexByte(in);
    if (b < 0) return fail("hex data needs pairs of hex digits and a closing '>'");
    out.push_back(static_cast<char>(b));
  }
}

bool ReadValue(Cursor& in, Bytes& out, Failure& fail) {
  if (in.Peek() == '"') {
    if (!ReadString(in, out, fail)) return false;
    // The NUL counts towards the limit below, so text holds at most 65534 bytes of its own where
    // hex data may hold 65535.
    out.push_back('\0');
  } else if (in.Peek() == '<') {
    if (!ReadHex(in, out, fail)) return false;
  } else {
    return fail("expected a \"text\" or <hex> value");
  }
  if (out.size() > kMaxValueBytes) return fail("value longer than 65535 bytes");
  return true;
}

bool AtLineEnd(Cursor& in, Failure& fail) {
  in.SkipSpace();
  return in.AtEnd() || fail("unexpected text after the end");
}

}  // namespace

LineKind ReadLine(std::string_view line, Bytes& name, Bytes* value, std::string* reason) {
  // Dropped before the cursor copies the view, so a line of only '\r' reads as blank.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  Cursor in(line);
  Failure fail(reason);
  in.SkipSpace();
  if (in.AtEnd() || in.Peek() == '#' || in.Peek() == ';') return LineKind::kBlank;
  if (in.Take('[')) {
    in.SkipSpace();
    if (!ReadName(in, name, fail)) return LineKind::kBadHeader;
    in.SkipSpace();
    if (!in.Take(']')) {
      fail("expected ']'");
      return LineKind::kBadHeader;
    }
    // Even a comment after ']' makes the header bad, and Parse then records no entries until the
    // next good header.
    return AtLineEnd(in, fail) ? LineKind::kHeader : LineKind::kBadHeader;
  }
  if (in.Peek() != '"') {
    fail("unreadable line");
    return LineKind::kBad;
  }
  if (!ReadName(in, name, fail)) return LineKind::kBad;
  // Nothing after the key is checked here.
  if (!value) return LineKind::kEntry;
  in.SkipSpace();
  if (!in.Take('=')) {
    fail("expected '='");
    return LineKind::kBad;
  }
  in.SkipSpace();
  if (!ReadValue(in, *value, fail) || !AtLineEnd(in, fail)) return LineKind::kBad;
  return LineKind::kEntry;
}

}  // namespace pm::prf
