// SPDX-License-Identifier: MIT
// Fuzzes the profile parser: any bytes parse without fault; an untouched document writes back
// exactly the bytes it read; its entries written out in canonical form, alone or in place of
// their original lines, read back as the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "prf/profile_doc.h"

using pm::prf::BadLines;
using pm::prf::Document;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(data, data + size);
  BadLines bad;
  Document doc = Document::Parse(text, &bad);
  Check(doc.Text() == text);
  const auto entries = doc.Entries();

  Document fresh;
  for (const auto& [name, value] : entries) fresh.Set(name.first, name.second, value);
  BadLines fresh_bad;
  const Document fresh_again = Document::Parse(fresh.Text(), &fresh_bad);
  Check(fresh_bad.count == 0);
  Check(fresh_again.Entries() == entries);

  // Rewriting every entry line in place leaves the other lines' meaning alone.
  for (const auto& [name, value] : entries) {
    doc.Set(name.first, name.second, value + "!");
    doc.Set(name.first, name.second, value);
  }
  BadLines doc_bad;
  const Document doc_again = Document::Parse(doc.Text(), &doc_bad);
  Check(doc_bad.count == bad.count);
  Check(doc_again.Entries() == entries);
  return 0;
}
