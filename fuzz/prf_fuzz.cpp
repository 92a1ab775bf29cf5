// SPDX-License-Identifier: MIT
// Fuzzes the profile parser and its edits: any bytes parse without fault; an untouched
// document gives back exactly the bytes it read; its entries written out in canonical form,
// alone or in place of their original lines, read back as the same entries; and every planned
// edit, written out as pieces, is the text the document has once it takes the edit; the
// edits' lines end as the file's do.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "prf/profile_doc.h"

using pm::prf::BadLines;
using pm::prf::Change;
using pm::prf::Document;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Writing a change out and applying it give the same text, of the size the change foretold.
void ApplyAsWritten(Document& doc, const Change& change) {
  std::string written;
  for (const std::string_view piece : change.Pieces(doc)) written += piece;
  Check(written.size() == change.SizeAfter(doc));
  const std::string before(doc.Text());
  doc.Apply(change);
  Check(doc.Text() == (change.empty() ? before : written));
}

// Whether the text has line ends and every one of them is CR LF.
bool EveryLineEndsInCrLf(std::string_view text) {
  bool any = false;
  for (size_t nl = text.find('\n'); nl != std::string_view::npos; nl = text.find('\n', nl + 1)) {
    if (nl == 0 || text[nl - 1] != '\r') return false;
    any = true;
  }
  return any;
}

// Edits end their lines as the file's first line ends: a file of CR LF lines keeps every
// line so, and one whose first line ends in LF (or has none) gains no CR.
void CheckLineEnds(std::string_view before, std::string_view after) {
  const size_t nl = before.find('\n');
  const bool crlf = nl != std::string_view::npos && nl > 0 && before[nl - 1] == '\r';
  if (EveryLineEndsInCrLf(before))
    Check(after.find('\n') == std::string_view::npos || EveryLineEndsInCrLf(after));
  if (!crlf)
    Check(std::count(after.begin(), after.end(), '\r') <=
          std::count(before.begin(), before.end(), '\r'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(data, data + size);
  BadLines bad;
  Document doc = Document::Parse(text, &bad);
  Check(doc.Text() == text);
  Check(bad.first.size() == std::min(bad.count, BadLines::kKept));
  const auto entries = doc.Entries();

  Document fresh;
  for (const auto& [name, value] : entries)
    ApplyAsWritten(fresh, fresh.PlanSet(name.first, name.second, value));
  BadLines fresh_bad;
  const Document fresh_again = Document::Parse(fresh.Text(), &fresh_bad);
  Check(fresh_bad.count == 0);
  Check(fresh_again.Entries() == entries);

  // Rewriting every entry line in place leaves the other lines' meaning alone.
  for (const auto& [name, value] : entries) {
    ApplyAsWritten(doc, doc.PlanSet(name.first, name.second, value + "!"));
    ApplyAsWritten(doc, doc.PlanSet(name.first, name.second, value));
  }
  BadLines doc_bad;
  const Document doc_again = Document::Parse(doc.Text(), &doc_bad);
  Check(doc_bad.count == bad.count);
  Check(doc_again.Entries() == entries);

  // A new key in each application; then each application erased, one key of it first. What
  // is erased stays gone (no later occurrence comes to count), the rest stays as it was.
  auto expected = entries;
  for (const std::string& app : doc.Apps()) {
    ApplyAsWritten(doc, doc.PlanSet(app, "\x01new", std::string("\0", 1)));
    expected[{app, "\x01new"}] = std::string("\0", 1);
  }
  Check(Document::Parse(doc.Text(), nullptr).Entries() == expected);
  CheckLineEnds(text, doc.Text());
  for (const std::string& app : doc.Apps()) {
    const std::string key = doc.Keys(app).front();
    ApplyAsWritten(doc, doc.PlanEraseKey(app, key));
    expected.erase({app, key});
    Check(Document::Parse(doc.Text(), nullptr).Entries() == expected);
    ApplyAsWritten(doc, doc.PlanEraseApp(app));
    std::erase_if(expected, [&](const auto& entry) { return entry.first.first == app; });
    Check(Document::Parse(doc.Text(), nullptr).Entries() == expected);
  }
  CheckLineEnds(text, doc.Text());
  return 0;
}
