// SPDX-License-Identifier: MIT
// Document queries, the planning and applying of edits, and the canonical form of the lines
// that an edit writes.
#include <cstring>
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

uint32_t U32(size_t n) { return static_cast<uint32_t>(n); }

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

std::string_view Document::LineBreak() const {
  const size_t nl = std::string_view(text_).find('\n');
  return nl != std::string_view::npos && nl > 0 && text_[nl - 1] == '\r' ? "\r\n" : "\n";
}

size_t Document::LineEnd(const Record& record) const {
  const void* nl = std::memchr(text_.data() + record.start, '\n', text_.size() - record.start);
  return nl ? static_cast<size_t>(static_cast<const char*>(nl) - text_.data()) + 1 : text_.size();
}

std::string_view Document::Line(const Record& record) const {
  size_t end = LineEnd(record);
  if (end > record.start && text_[end - 1] == '\n') --end;
  return std::string_view(text_).substr(record.start, end - record.start);
}

template <typename Visit>
void Document::VisitApp(std::string_view app, Visit visit) const {
  Bytes name;
  bool inApp = false;
  for (size_t i = 0; i < records_.size(); ++i) {
    const Record& record = records_[i];
    if (record.kind == Kind::kHeader) {
      ReadLine(Line(record), name, nullptr, nullptr);
      inApp = name == app;
    }
    if (inApp && !visit(i)) return;
  }
}

std::optional<Bytes> Document::Find(std::string_view app, std::string_view key) const {
  std::optional<Bytes> found;
  Bytes name;
  Bytes value;
  VisitApp(app, [&](size_t i) {
    if (records_[i].kind != Kind::kEntry) return true;
    ReadLine(Line(records_[i]), name, nullptr, nullptr);  // the key alone, until it matches
    if (name != key) return true;
    ReadLine(Line(records_[i]), name, &value, nullptr);
    found = std::move(value);
    return false;
  });
  return found;
}

std::vector<Bytes> Document::Apps() const {
  std::vector<Bytes> apps;
  std::set<Bytes> seen;
  Bytes name;
  for (const Record& record : records_) {
    if (record.kind != Kind::kHeader) continue;
    ReadLine(Line(record), name, nullptr, nullptr);
    if (seen.insert(name).second) apps.push_back(name);
  }
  return apps;
}

std::vector<Bytes> Document::Keys(std::string_view app) const {
  std::vector<Bytes> keys;
  Bytes key;
  VisitApp(app, [&](size_t i) {
    if (records_[i].kind == Kind::kEntry) {
      ReadLine(Line(records_[i]), key, nullptr, nullptr);
      keys.push_back(key);
    }
    return true;
  });
  return keys;
}

std::map<std::pair<Bytes, Bytes>, Bytes> Document::Entries() const {
  std::map<std::pair<Bytes, Bytes>, Bytes> entries;
  Bytes app;
  Bytes key;
  Bytes value;
  for (const Record& record : records_) {
    if (record.kind == Kind::kHeader) {
      ReadLine(Line(record), app, nullptr, nullptr);
    } else if (record.kind == Kind::kEntry) {
      ReadLine(Line(record), key, &value, nullptr);
      entries.emplace(std::pair(app, key), value);
    }
  }
  return entries;
}

Change Document::PlanSet(std::string_view app, std::string_view key, std::string_view value) const {
  Change change;
  const std::string_view eol = LineBreak();
  size_t lastHeader = Change::kNone;
  size_t lastEntry = Change::kNone;
  bool present = false;
  Bytes name;
  Bytes old;
  VisitApp(app, [&](size_t i) {
    const Record& record = records_[i];
    if (record.kind == Kind::kHeader) {
      lastHeader = i;
      return true;
    }
    if (record.kind != Kind::kEntry) return true;
    ReadLine(Line(record), name, nullptr, nullptr);
    if (name != key) {
      lastEntry = i;
      return true;
    }
    ReadLine(Line(record), name, &old, nullptr);
    present = true;
    if (old != value) {
      std::string line = EntryLine(key, value);
      line += eol;
      change.splices_.push_back(
          {record.start, U32(LineEnd(record)), std::move(line), Change::kNone, 0});
    }
    return false;
  });
  if (present) return change;

  // The file's last line without its '\n' is ended first. A '\r' there is its own end cut
  // short, and gets only the '\n': "\r\r\n" would make the line unreadable.
  std::string text;
  auto endOpenLine = [&] {
    if (text_.back() != '\n') text = text_.back() == '\r' ? std::string_view("\n") : eol;
  };

  // The new entry goes after the application's last entry, or its last header if it has none.
  const size_t after = lastEntry != Change::kNone ? lastEntry : lastHeader;
  if (after != Change::kNone) {
    const size_t at = LineEnd(records_[after]);
    if (at == text_.size()) endOpenLine();
    const uint32_t entry = U32(text.size());
    text += EntryLine(key, value);
    text += eol;
    change.splices_.push_back({U32(at), U32(at), std::move(text), Change::kNone, entry});
    return change;
  }

  // A new application goes at the end, after a blank line (an empty one, or just "\r").
  if (!text_.empty()) {
    endOpenLine();
    const std::string_view all = text_;
    const bool lastLineBlank = text.empty() && (all == "\n" || all == "\r\n" ||
                                                all.ends_with("\n\n") || all.ends_with("\n\r\n"));
    if (!lastLineBlank) text += eol;
  }
  const uint32_t header = U32(text.size());
  text += HeaderLine(app);
  text += eol;
  const uint32_t entry = U32(text.size());
  text += EntryLine(key, value);
  text += eol;
  change.splices_.push_back({U32(text_.size()), U32(text_.size()), std::move(text), header, entry});
  return change;
}

Change Document::PlanEraseKey(std::string_view app, std::string_view key) const {
  Change change;
  Bytes name;
  VisitApp(app, [&](size_t i) {
    const Record& record = records_[i];
    if (record.kind == Kind::kHeader) return true;
    ReadLine(Line(record), name, nullptr, nullptr);
    if (name == key) change.Erase(record.start, U32(LineEnd(record)));
    return true;  // its duplicates too, or the first of them would count then
  });
  return change;
}

Change Document::PlanEraseApp(std::string_view app) const {
  Change change;
  VisitApp(app, [&](size_t i) {
    change.Erase(records_[i].start, U32(LineEnd(records_[i])));
    return true;
  });
  return change;
}

void Change::Erase(uint32_t begin, uint32_t end) {
  if (!splices_.empty() && splices_.back().end == begin && splices_.back().text.empty()) {
    splices_.back().end = end;  // one range for lines that follow each other
  } else {
    splices_.push_back({begin, end, {}, kNone, kNone});
  }
}

size_t Change::SizeAfter(const Document& doc) const {
  size_t size = doc.Text().size();
  for (const Splice& s : splices_) size = size - (s.end - s.begin) + s.text.size();
  return size;
}

std::vector<std::string_view> Change::Pieces(const Document& doc) const {
  const std::string_view text = doc.Text();
  std::vector<std::string_view> pieces;
  size_t at = 0;
  for (const Splice& s : splices_) {
    pieces.push_back(text.substr(at, s.begin - at));
    pieces.push_back(s.text);
    at = s.end;
  }
  pieces.push_back(text.substr(at));
  return pieces;
}

void Document::Apply(const Change& change) {
  if (change.empty()) return;
  const auto& splices = change.splices_;

  // Records: those before a splice move by what the splices before them changed, those in a
  // replaced range go, and each splice brings its own.
  PageVector<Record> records;
  records.reserve(records_.size() + 2 * splices.size());
  size_t i = 0;
  int64_t shift = 0;
  auto moved = [&](size_t at) {
    return U32(static_cast<size_t>(static_cast<int64_t>(at) + shift));
  };
  for (const Change::Splice& s : splices) {
    for (; i < records_.size() && records_[i].start < s.begin; ++i) {
      records.push_back({moved(records_[i].start), records_[i].kind});
    }
    while (i < records_.size() && records_[i].start < s.end) ++i;
    if (s.header != Change::kNone) records.push_back({moved(s.begin + s.header), Kind::kHeader});
    if (s.entry != Change::kNone) records.push_back({moved(s.begin + s.entry), Kind::kEntry});
    shift += static_cast<int64_t>(s.text.size()) - static_cast<int64_t>(s.end - s.begin);
  }
  for (; i < records_.size(); ++i) records.push_back({moved(records_[i].start), records_[i].kind});
  records_ = std::move(records);

  // Text: one splice in place; several (an application's lines erased) closed up in one pass
  // when none of them grows the text ahead of bytes not yet moved, else written anew.
  if (splices.size() == 1) {
    const Change::Splice& s = splices.front();
    text_.replace(s.begin, s.end - s.begin, s.text);
    return;
  }
  int64_t ahead = 0;
  bool inPlace = true;
  for (const Change::Splice& s : splices) {
    ahead += static_cast<int64_t>(s.text.size()) - static_cast<int64_t>(s.end - s.begin);
    inPlace = inPlace && ahead <= 0;
  }
  if (!inPlace) {
    FileText text;
    for (const std::string_view piece : change.Pieces(*this)) text += piece;
    text_ = std::move(text);
    return;
  }
  char* data = text_.data();
  size_t write = splices.front().begin;
  for (size_t k = 0; k < splices.size(); ++k) {
    const Change::Splice& s = splices[k];
    std::memcpy(data + write, s.text.data(), s.text.size());
    write += s.text.size();
    const size_t next = k + 1 < splices.size() ? splices[k + 1].begin : text_.size();
    std::memmove(data + write, data + s.end, next - s.end);
    write += next - s.end;
  }
  text_.resize(write);
}

bool Document::Set(std::string_view app, std::string_view key, std::string_view value) {
  const Change change = PlanSet(app, key, value);
  Apply(change);
  return !change.empty();
}

bool Document::EraseKey(std::string_view app, std::string_view key) {
  const Change change = PlanEraseKey(app, key);
  Apply(change);
  return !change.empty();
}

bool Document::EraseApp(std::string_view app) {
  const Change change = PlanEraseApp(app);
  Apply(change);
  return !change.empty();
}

}  // namespace pm::prf
