// SPDX-License-Identifier: MIT
#include "lexer.h"

#include <cctype>

namespace rc {

// Works in two steps: SplitLines turns raw file text into logical lines, and Tokenize cuts one
// such line into tokens. The line number kept in SourceLine links them, since Tokenize stamps it
// on each token and each error. SplitLines makes one pass, copying characters into the current
// line and leaving out comments, splices and carriage returns. Tokenize picks the token kind from
// the first character and throws through Fail on text it cannot read.
std::vector<SourceLine> SplitLines(const std::string& file, const std::string& content) {
  std::vector<SourceLine> lines;
  SourceLine current{1, {}};
  int physical = 1;
  bool inBlock = false;
  int blockStart = 0;
  for (size_t i = 0; i < content.size(); ++i) {
    const char c = content[i];
    const char n = i + 1 < content.size() ? content[i + 1] : '\0';
    if (inBlock) {
      if (c == '*' && n == '/') {
        inBlock = false;
        current.text += ' ';
        ++i;
      } else if (c == '\n') {
        // The newline is counted but ends no logical line: text after the comment joins the line
        // on which the comment began.
        ++physical;
      }
      continue;
    }
    if (c == '\\' &&
        (n == '\n' || (n == '\r' && i + 2 < content.size() && content[i + 2] == '\n'))) {
      i += n == '\r' ? 2 : 1;
      ++physical;
      continue;
    }
    if (c == '"' || c == '\'') {
      // Copy a quoted run whole so comment markers inside it stay text.
      current.text += c;
      for (++i; i < content.size() && content[i] != c && content[i] != '\n'; ++i) {
        current.text += content[i];
        // The escaped character is copied together with its backslash, so \" does not end the run.
        if (content[i] == '\\' && i + 1 < content.size() && content[i + 1] != '\n') {
          current.text += content[++i];
        }
      }
      // A run cut off by a newline steps back one character, so that the outer loop meets the
      // newline and ends the line.
      if (i < content.size() && content[i] == c)
        current.text += c;
      else
        --i;
      continue;
    }
    if (c == '/' && n == '/') {
      while (i + 1 < content.size() && content[i + 1] != '\n') ++i;
      continue;
    }
    if (c == '/' && n == '*') {
      inBlock = true;
      blockStart = physical;
      ++i;
      continue;
    }
    if (c == '\n') {
      lines.push_back(std::move(current));
      current = SourceLine{++physical, {}};
      continue;
    }
    if (c != '\r') current.text += c;
  }
  // Reported where the comment opened, as the end of the file would say little.
  if (inBlock) Fail({file, blockStart}, "comment not closed");
  // The last line is added even when empty, so empty content still gives one line.
  lines.push_back(std::move(current));
  return lines;
}

namespace {

bool NameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool NameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}

// Gives -1 for anything else, so one call both tests and converts; callers compare the result with
// their base.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::vector<Token> Tokenize(const std::string& file, const SourceLine& line) {
  std::vector<Token> tokens;
  const std::string& s = line.text;
  const Location where{file, line.line};
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    Token t;
    t.where = where;
    if (NameStart(c)) {
      size_t j = i;
      while (j < s.size() && NameChar(s[j])) ++j;
      t.kind = TokenKind::Name;
      t.text = s.substr(i, j - i);
      i = j;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      size_t j = i;
      uint64_t v = 0;
      int base = 10;
      if (c == '0' && j + 1 < s.size() && (s[j + 1] == 'x' || s[j + 1] == 'X')) {
        base = 16;
        j += 2;
      } else if (c == '0') {
        // A lone 0 is read as octal too, with the same value. In 08 the digit loop stops at 8,
        // which is then refused as part of a bad number.
        base = 8;
      }
      const size_t digits = j;
      for (; j < s.size(); ++j) {
        const int d = HexDigit(s[j]);
        if (d < 0 || d >= base) break;
        // Tests before multiplying, because the unsigned product would wrap unnoticed. Sixteen hex
        // F digits still fit; a seventeenth digit fails.
        if (v > (UINT64_MAX - d) / base) Fail(where, "number too large");
        v = v * base + d;
      }
      if (base == 16 && j == digits) Fail(where, "hex number without digits");
      while (j < s.size() && (s[j] == 'u' || s[j] == 'U' || s[j] == 'l' || s[j] == 'L')) ++j;
      // Catches a number that runs into a name or a dot: 12abc fails as '12a' and 1.5 as '1.'.
      if (j < s.size() && NameChar(s[j])) {
        Fail(where, "bad number '" + s.substr(i, j + 1 - i) + "'");
      }
      t.kind = TokenKind::Number;
      t.text = s.substr(i, j - i);
      t.value = v;
      i = j;
    } else if (c == '"') {
      t.kind = TokenKind::String;
      size_t j = i + 1;
      for (;; ++j) {
        if (j >= s.size()) Fail(where, "string not closed");
        if (s[j] == '"') break;
        if (s[j] != '\\') {
          t.text += s[j];
          continue;
        }
        if (++j >= s.size()) Fail(where, "string not closed");
        switch (s[j]) {
          case 'n':
            t.text += '\n';
            break;
          case 't':
            t.text += '\t';
            break;
          case 'r':
            t.text += '\r';
            break;
          case 'a':
            t.text += '\a';
            break;
          case '\\':
            t.text += '\\';
            break;
          case '"':
            t.text += '"';
            break;
          case '\'':
            t.text += '\'';
            break;
          case 'x': {
            int v = 0, n = 0;
            // Takes two digits at most, unlike C, so \x41B is the letter A followed by B.
            while (j + 1 < s.size() && n < 2 && HexDigit(s[j + 1]) >= 0) {
              v = v * 16 + HexDigit(s[++j]);
              ++n;
            }
            if (n == 0) Fail(where, "\\x without hex digits");
            t.text += static_cast<char>(v);
            break;
          }
          default:
            if (s[j] >= '0' && s[j] <= '7') {
              int v = s[j] - '0', n = 1;
              while (j + 1 < s.size() && n < 3 && s[j + 1] >= '0' && s[j + 1] <= '7') {
                v = v * 8 + (s[++j] - '0');
                ++n;
              }
              // Three octal digits can exceed a byte: \377 is 255 and passes, \400 is 256 and
              // fails.
              if (v > 255) Fail(where, "octal escape out of range");
              t.text += static_cast<char>(v);
            } else {
              Fail(where, std::string("unknown escape \\") + s[j]);
            }
        }
      }
      i = j + 1;
    } else {
      static const char* const kTwo[] = {"<<", ">>", "==", "!=", "<=", ">=", "&&", "||"};
      t.kind = TokenKind::Punct;
      t.text = std::string(1, c);
      // A two-character operator replaces the single character, so << is never read as two <
      // tokens.
      for (const char* two : kTwo) {
        if (s.compare(i, 2, two) == 0) t.text = two;
      }
      // Testing the first character is enough, since the two-character operators all begin with
      // one from this list.
      if (std::string("{}(),|&^~!+-*/%<>=#?:").find(c) == std::string::npos) {
        Fail(where, std::string("unexpected character '") + c + "'");
      }
      i += t.text.size();
    }
    tokens.push_back(std::move(t));
  }
  return tokens;
}

}  // namespace rc
