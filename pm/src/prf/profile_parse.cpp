// SPDX-License-Identifier: MIT
// Parser of the profile file: bytes in, a Document of them out, with the lines it could not
// read. One pass reads every line (profile_line.h) and records where the headers and entries
// stand; a line that fits no form, or an entry before any header, is counted and kept
// verbatim, as are entries under a header that could not be read (told once, through their
// header), so they never slide into the application above. A key given twice within its
// application is found after the pass, by sorting hashes of the names (a set of every name
// would cost more than the file), and only its first occurrence counts.
#include <algorithm>
#include <cstring>
#include <set>

#include "prf/profile_doc.h"

namespace pm::prf {
namespace {

constexpr const char* kTwice = "key given twice in this application; the first one counts";

// FNV-1a, 32 bits: equal hashes are only candidates, compared by name afterwards.
uint32_t Hash(std::string_view bytes, uint32_t hash = 2166136261u) {
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

void Tell(BadLines* bad, size_t line, const std::string& reason) {
  if (!bad) return;
  ++bad->count;
  if (bad->first.size() < BadLines::kKept) bad->first.push_back({line, reason});
}

}  // namespace

Document Document::Parse(FileText text, BadLines* bad) {
  Document doc;
  doc.text_ = std::move(text);
  const std::string_view all = doc.text_;
  // Bounds, not guesses: a header or an entry line takes at least 6 bytes with its '\n'.
  // Capacity beyond what is used is never touched, so it costs no memory.
  doc.records_.reserve(all.size() / 6 + 1);
  PageVector<uint64_t> keys;     // (hash of application and key) << 32 | record
  PageVector<uint32_t> headers;  // the header records, for the duplicates' applications
  keys.reserve(all.size() / 7 + 1);

  // Which application entries go to: a name, none yet, or a header that could not be read.
  enum class Section { kNone, kKnown, kUnreadable } section = Section::kNone;
  uint32_t appHash = 0;
  Bytes name;
  Bytes value;
  std::string reason;
  size_t start = 0;
  size_t number = 0;
  while (start < all.size()) {
    const void* nl = std::memchr(all.data() + start, '\n', all.size() - start);
    const size_t end =
        nl ? static_cast<size_t>(static_cast<const char*>(nl) - all.data()) : all.size();
    ++number;
    if (end == start) {  // an empty line: the commonest filler, and nothing to read
      start = end + 1;
      continue;
    }
    const auto record = static_cast<uint32_t>(doc.records_.size());
    switch (ReadLine(all.substr(start, end - start), name, &value, &reason)) {
      case LineKind::kBlank:
        break;
      case LineKind::kHeader:
        headers.push_back(record);
        doc.records_.push_back({static_cast<uint32_t>(start), Kind::kHeader});
        appHash = Hash(name);
        section = Section::kKnown;
        break;
      case LineKind::kBadHeader:
        Tell(bad, number, reason);
        section = Section::kUnreadable;
        break;
      case LineKind::kEntry:
        if (section == Section::kNone) {
          Tell(bad, number, "entry before any [\"application\"] header");
        } else if (section == Section::kKnown) {
          doc.records_.push_back({static_cast<uint32_t>(start), Kind::kEntry});
          const uint32_t hash = Hash(name, Hash(std::string_view("\0", 1), appHash));
          keys.push_back(static_cast<uint64_t>(hash) << 32 | record);
        }
        break;
      case LineKind::kBad:
        if (section != Section::kUnreadable) Tell(bad, number, reason);
        break;
    }
    start = end + 1;
  }
  doc.MarkDuplicates(keys, headers, bad);
  return doc;
}

// Entries whose (application, key) came before do not count: their records are marked, and
// their lines are told with the rest, in file order.
void Document::MarkDuplicates(PageVector<uint64_t>& keys, PageVector<uint32_t>& headers,
                              BadLines* bad) {
  std::sort(keys.begin(), keys.end());  // by hash, then by record: first occurrences first
  std::vector<uint32_t> twice;
  Bytes app;
  Bytes key;
  for (size_t i = 0; i < keys.size();) {
    size_t j = i + 1;
    while (j < keys.size() && keys[j] >> 32 == keys[i] >> 32) ++j;
    if (j - i > 1) {
      std::set<std::pair<Bytes, Bytes>> seen;
      for (size_t k = i; k < j; ++k) {
        const auto record = static_cast<uint32_t>(keys[k]);
        const uint32_t header = *(std::upper_bound(headers.begin(), headers.end(), record) - 1);
        ReadLine(Line(records_[header]), app, nullptr, nullptr);
        ReadLine(Line(records_[record]), key, nullptr, nullptr);
        if (!seen.emplace(app, key).second) twice.push_back(record);
      }
    }
    i = j;
  }
  keys = {};
  headers = {};
  if (twice.empty()) return;
  std::sort(twice.begin(), twice.end());

  if (bad) {
    // Their line numbers, as far as the kept first few need them, merged with the others.
    std::vector<BadLine> first;
    size_t line = 1;
    size_t counted = 0;
    auto other = bad->first.begin();
    for (const uint32_t record : twice) {
      if (first.size() >= BadLines::kKept) break;
      const size_t at = records_[record].start;
      line +=
          static_cast<size_t>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(counted),
                                         text_.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
      counted = at;
      for (; other != bad->first.end() && other->line < line && first.size() < BadLines::kKept;
           ++other) {
        first.push_back(*other);
      }
      if (first.size() < BadLines::kKept) first.push_back({line, kTwice});
    }
    for (; other != bad->first.end() && first.size() < BadLines::kKept; ++other) {
      first.push_back(*other);
    }
    bad->first = std::move(first);
    bad->count += twice.size();
  }

  for (const uint32_t record : twice) records_[record].kind = Kind::kDuplicate;
}

}  // namespace pm::prf
