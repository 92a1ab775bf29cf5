// SPDX-License-Identifier: MIT
// A profile file held in memory: its bytes as read, and where its headers and entries stand.
// Every other line (blank, comment, unreadable) is only bytes between those, so a file of
// millions of such lines costs its bytes and nothing more, and a name or a value is read from
// its line when asked for (profile_line.h). An edit is planned first (a Change: byte ranges
// and the new lines that replace them), written out as pieces of the old text and the new
// lines, and taken into the document only once the file has it. Everything but the lines an
// edit touches goes back to the file as it came. Pure: no file access here (profile_store.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "prf/page_allocator.h"
#include "prf/profile_line.h"

namespace pm::prf {

struct BadLine {
  size_t line = 0;  // 1-based
  std::string reason;
};

// The lines a parse could not read: how many, and the first few of them in file order.
struct BadLines {
  static constexpr size_t kKept = 8;
  size_t count = 0;
  std::vector<BadLine> first;
};

class Document;

// One planned edit: ranges of a document's text, each replaced by whole new lines. Valid for
// the document it was planned on, until that document changes.
class Change {
 public:
  bool empty() const { return splices_.empty(); }
  // The size of the document's text with the change made.
  size_t SizeAfter(const Document& doc) const;
  // The text with the change made, in order: views of the document's unchanged bytes and of
  // the new lines.
  std::vector<std::string_view> Pieces(const Document& doc) const;

 private:
  friend class Document;
  static constexpr uint32_t kNone = UINT32_MAX;
  struct Splice {
    uint32_t begin = 0;  // [begin, end) of the old text
    uint32_t end = 0;
    std::string text;         // whole lines, each ending as the file's lines do (LineBreak);
                              // a first line end may end the open last line before
    uint32_t header = kNone;  // the offsets in `text` of a header line and an entry line
    uint32_t entry = kNone;
  };
  // Adds [begin, end) to what goes, after everything planned so far.
  void Erase(uint32_t begin, uint32_t end);

  std::vector<Splice> splices_;  // in order, not overlapping
};

class Document {
 public:
  // Takes the whole text (under 4 GiB). Lines it cannot read stay as they are and are told in
  // `bad` (may be null).
  static Document Parse(FileText text, BadLines* bad);
  static Document Parse(std::string_view text, BadLines* bad) { return Parse(FileText(text), bad); }

  // The file's bytes: as read, with the applied changes.
  std::string_view Text() const { return text_; }

  // The value of (app, key), or nullopt when absent.
  std::optional<Bytes> Find(std::string_view app, std::string_view key) const;

  // Application names in the order they first appear; the keys of one application likewise.
  std::vector<Bytes> Apps() const;
  std::vector<Bytes> Keys(std::string_view app) const;

  // Every entry, for comparisons (tests, fuzzing).
  std::map<std::pair<Bytes, Bytes>, Bytes> Entries() const;

  // Edits, planned against the document as it is; one that would change nothing is empty.
  // Set rewrites the entry's line in place, or adds it after the application's last entry
  // (or its last header, if it has none), or adds the application at the end of the file.
  Change PlanSet(std::string_view app, std::string_view key, std::string_view value) const;
  Change PlanEraseKey(std::string_view app, std::string_view key) const;
  Change PlanEraseApp(std::string_view app) const;
  void Apply(const Change& change);

  // Planned and applied at once; true when anything changed.
  bool Set(std::string_view app, std::string_view key, std::string_view value);
  bool EraseKey(std::string_view app, std::string_view key);
  bool EraseApp(std::string_view app);

  // Canonical forms of one line (without its '\n'), as edits write them.
  static std::string HeaderLine(std::string_view app);
  static std::string EntryLine(std::string_view key, std::string_view value);

 private:
  // kDuplicate: an entry whose key came before in its application. It does not count, but it
  // goes when its key or its application is erased, or it would count then.
  enum class Kind : uint8_t { kHeader, kEntry, kDuplicate };
  // A line that means something. An entry belongs to the header record before it: entries
  // under a header that cannot be read are no records.
  struct Record {
    uint32_t start;  // the line's first byte in text_
    Kind kind;
  };

  // The line end that edits write: the file's own, as its first line ends ("\r\n" or "\n"),
  // so a file kept with CR LF ends stays so; "\n" while the file has no line end at all.
  std::string_view LineBreak() const;
  // Past the record's '\n', or the end of the text for a last line without one.
  size_t LineEnd(const Record& record) const;
  // The record's line without its '\n'.
  std::string_view Line(const Record& record) const;
  // Calls visit(index) for every record of `app`'s sections, while visit returns true.
  template <typename Visit>
  void VisitApp(std::string_view app, Visit visit) const;
  void MarkDuplicates(PageVector<uint64_t>& keys, PageVector<uint32_t>& headers, BadLines* bad);

  FileText text_;
  PageVector<Record> records_;
};

}  // namespace pm::prf
