// SPDX-License-Identifier: MIT
// Document queries and edits, and the canonical form of the lines that an edit writes.
#include <set>

#include "prf/profile_doc.h"

namespace pm::prf {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Printable ASCII stays as it is; every other byte, the quote and the backslash are escaped,
// so the file stays one line per entry and plain ASCII whatever the value holds.
void AppendQuoted(std::string& out, std::string_view bytes) {
  out.push_back('"');
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(ch);
    } else if (c >= 0x20 && c < 0x7F) {
      out.push_back(ch);
    } else {
      out += "\\x";
      out.push_back(kHexDigits[c >> 4]);
      out.push_back(kHexDigits[c & 0xF]);
    }
  }
  out.push_back('"');
}

void AppendHex(std::string& out, std::string_view bytes) {
  out.push_back('<');
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (i > 0) out.push_back(' ');
    out.push_back(kHexDigits[c >> 4]);
    out.push_back(kHexDigits[c & 0xF]);
  }
  out.push_back('>');
}

// A value that is a string (its only NUL at the end) is written as text, anything else as hex.
bool IsText(std::string_view value) {
  return !value.empty() && value.find('\0') == value.size() - 1;
}

}  // namespace

std::string Document::HeaderLine(std::string_view app) {
  std::string out = "[";
  AppendQuoted(out, app);
  out.push_back(']');
  return out;
}

std::string Document::EntryLine(std::string_view key, std::string_view value) {
  std::string out;
  AppendQuoted(out, key);
  out += " = ";
  if (IsText(value)) {
    AppendQuoted(out, value.substr(0, value.size() - 1));
  } else {
    AppendHex(out, value);
  }
  return out;
}

std::string Document::Render() const {
  std::string out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    out += lines_[i].raw;
    if (lines_[i].newline || i + 1 < lines_.size()) out.push_back('\n');
  }
  return out;
}

const Bytes* Document::Find(std::string_view app, std::string_view key) const {
  for (const Line& line : lines_) {
    if (line.kind == Kind::kEntry && line.app == app && line.key == key) return &line.value;
  }
  return nullptr;
}

std::vector<Bytes> Document::Apps() const {
  std::vector<Bytes> apps;
  std::set<std::string_view> seen;
  for (const Line& line : lines_) {
    if (line.kind == Kind::kOther) continue;
    if (seen.insert(line.app).second) apps.push_back(line.app);
  }
  return apps;
}

std::vector<Bytes> Document::Keys(std::string_view app) const {
  std::vector<Bytes> keys;
  for (const Line& line : lines_) {
    if (line.kind == Kind::kEntry && line.app == app) keys.push_back(line.key);
  }
  return keys;
}

std::map<std::pair<Bytes, Bytes>, Bytes> Document::Entries() const {
  std::map<std::pair<Bytes, Bytes>, Bytes> entries;
  for (const Line& line : lines_) {
    if (line.kind == Kind::kEntry) entries.emplace(std::pair(line.app, line.key), line.value);
  }
  return entries;
}

void Document::Set(std::string_view app, std::string_view key, std::string_view value) {
  Line entry;
  entry.kind = Kind::kEntry;
  entry.raw = EntryLine(key, value);
  entry.app = app;
  entry.key = key;
  entry.value = value;

  // The new entry goes after the application's last entry, or its last header if it has none.
  constexpr size_t kNone = static_cast<size_t>(-1);
  size_t lastEntry = kNone;
  size_t lastHeader = kNone;
  for (size_t i = 0; i < lines_.size(); ++i) {
    Line& line = lines_[i];
    if (line.kind == Kind::kOther || line.app != app) continue;
    if (line.kind == Kind::kHeader) {
      lastHeader = i;
    } else if (line.key == key) {
      if (line.value != value) line = std::move(entry);
      return;
    } else {
      lastEntry = i;
    }
  }
  const size_t after = lastEntry != kNone ? lastEntry : lastHeader;
  if (after != kNone) {
    lines_[after].newline = true;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(after + 1), std::move(entry));
    return;
  }

  // A new application goes at the end, after a blank line.
  if (!lines_.empty()) {
    lines_.back().newline = true;
    if (!lines_.back().raw.empty()) lines_.push_back(Line{});
  }
  Line header;
  header.kind = Kind::kHeader;
  header.raw = HeaderLine(app);
  header.app = app;
  lines_.push_back(std::move(header));
  lines_.push_back(std::move(entry));
}

bool Document::EraseKey(std::string_view app, std::string_view key) {
  for (auto it = lines_.begin(); it != lines_.end(); ++it) {
    if (it->kind == Kind::kEntry && it->app == app && it->key == key) {
      lines_.erase(it);
      return true;
    }
  }
  return false;
}

bool Document::EraseApp(std::string_view app) {
  const size_t before = lines_.size();
  std::erase_if(lines_,
                [&](const Line& line) { return line.kind != Kind::kOther && line.app == app; });
  return lines_.size() != before;
}

}  // namespace pm::prf
