// SPDX-License-Identifier: MIT
// The profile file's text form: what the parser reads, what it refuses, and that edits leave
// every line they do not touch byte for byte as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prf/profile_doc.h"

namespace {

using pm::prf::BadLines;
using pm::prf::Document;

Document Parse(const std::string& text, BadLines* bad = nullptr) {
  return Document::Parse(text, bad);
}

TEST(PrfFormat, ReadsTextAndHexValues) {
  const std::string text =
      "# settings\n"
      "; another comment\n"
      "\n"
      "[\"Tarvo's Noctra!\"]\n"
      "\"Minimize On Load\" = \"FALSE\"\n"
      "  \"Activation Corner\"=<DD 00 00 00>  \n"
      "\"Time To Wait\" = \"\\x05\"\r\n"
      "\"Quoted\" = \"a\\\"b\\\\c\\x0a\"\n"
      "\"Empty text\" = \"\"\n"
      "\"Empty data\" = <>\n"
      "\"Packed\" = <dd0001>\n"
      "[ \"Other\" ]\n"
      "\"k\" = \"v\"";
  BadLines bad;
  const Document doc = Parse(text, &bad);
  EXPECT_EQ(bad.count, 0u) << bad.first.front().line << ": " << bad.first.front().reason;
  const std::string app = "Tarvo's Noctra!";
  using namespace std::string_literals;
  const std::pair<const char*, std::string> expected[] = {
      {"Minimize On Load", "FALSE\0"s},
      {"Activation Corner", "\xDD\0\0\0"s},
      {"Time To Wait", "\x05\0"s},
      {"Quoted", "a\"b\\c\n\0"s},
      {"Empty text", "\0"s},
      {"Empty data", ""s},
      {"Packed", "\xDD\x00\x01"s},
  };
  for (const auto& [key, value] : expected) {
    const auto found = doc.Find(app, key);
    ASSERT_TRUE(found) << key;
    EXPECT_EQ(*found, value) << key;
  }
  ASSERT_TRUE(doc.Find("Other", "k"));
  EXPECT_EQ(doc.Text(), text);  // nothing changed, nothing rewritten
}

TEST(PrfFormat, ReportsWhatItCannotReadAndKeepsIt) {
  struct Case {
    const char* line;
    bool reported;
  };
  const Case cases[] = {
      {"garbage", true},
      {"\"k\" = \"unterminated", true},
      {"\"k\" = \"bad escape \\q\"", true},
      {"\"k\" = \"\\x4\"", true},
      {"\"k\" = \"raw\x01"
       "control\"",
       true},
      {"\"k\" = <ABC>", true},
      {"\"k\" = <zz>", true},
      {"\"k\" = bare", true},
      {"\"k\" \"v\"", true},
      {"\"k\" = \"v\" trailing", true},
      {"\"\" = \"empty key\"", true},
      {"\"a\\x00b\" = \"NUL in a key\"", true},
      {"\"first\" = \"again\"", true},  // a duplicate of the line above the cases
      {"# comment", false},
      {"\"fine\" = \"\\x00 inside text is data\"", false},
  };
  for (const Case& c : cases) {
    const std::string text = std::string("[\"app\"]\n\"first\" = \"1\"\n") + c.line + "\n";
    BadLines bad;
    const Document doc = Parse(text, &bad);
    EXPECT_EQ(bad.count, c.reported ? 1u : 0u) << c.line;
    if (c.reported && !bad.first.empty()) {
      EXPECT_EQ(bad.first[0].line, 3u) << c.line;
    }
    EXPECT_EQ(doc.Find("app", "first"), std::string("1", 2)) << c.line;
    EXPECT_EQ(doc.Text(), text);
  }
}

TEST(PrfFormat, EntriesUnderAnUnreadableHeaderStayOutOfTheAppAbove) {
  BadLines bad;
  const Document doc = Parse(
      "\"orphan\" = \"0\"\n[\"a\"]\n\"k\" = \"1\"\n[b]\n\"k2\" = \"2\"\n\"junk\n[\"c\"]\n\"k3\" = "
      "\"3\"\n",
      &bad);
  ASSERT_EQ(bad.count, 2u);  // the orphan and the header; the lines under the header are quiet
  EXPECT_EQ(bad.first[0].line, 1u);
  EXPECT_EQ(bad.first[1].line, 4u);
  EXPECT_FALSE(doc.Find("a", "k2"));
  EXPECT_TRUE(doc.Find("c", "k3"));
  EXPECT_EQ(doc.Apps(), (std::vector<std::string>{"a", "c"}));
}

// Keys are told apart by name, even where their hashes meet (k66833 and k979498 do in "a"). A
// key given again, in its section or a later one of its application, is told in file order
// with the other bad lines; only its first occurrence counts, and a change goes to that one.
TEST(PrfFormat, AKeyGivenTwiceIsToldInFileOrderAndTheFirstCounts) {
  const std::string text =
      "[\"a\"]\n"
      "\"k66833\" = \"1\"\n"
      "\"k979498\" = \"2\"\n"
      "garbage\n"
      "\"k66833\" = \"again\"\n"
      "[\"b\"]\n"
      "\"k66833\" = \"b's own\"\n"
      "[\"a\"]\n"
      "\"k979498\" = \"again\"\n"
      "\"new\" = \"3\"\n";
  BadLines bad;
  Document doc = Parse(text, &bad);
  EXPECT_EQ(bad.count, 3u);
  ASSERT_EQ(bad.first.size(), 3u);
  const std::pair<size_t, std::string> told[] = {
      {4, "unreadable line"},
      {5, "key given twice in this application; the first one counts"},
      {9, "key given twice in this application; the first one counts"},
  };
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(bad.first[i].line, told[i].first) << i;
    EXPECT_EQ(bad.first[i].reason, told[i].second) << i;
  }
  using namespace std::string_literals;
  EXPECT_EQ(doc.Find("a", "k66833"), "1\0"s);
  EXPECT_EQ(doc.Find("a", "k979498"), "2\0"s);
  EXPECT_EQ(doc.Find("b", "k66833"), "b's own\0"s);
  EXPECT_EQ(doc.Keys("a"), (std::vector<std::string>{"k66833", "k979498", "new"}));
  EXPECT_EQ(doc.Text(), text);

  // An erased key takes its later occurrences along, or the next would count instead.
  EXPECT_TRUE(doc.Set("a", "k979498", "x\0"s));
  EXPECT_TRUE(doc.EraseKey("a", "k66833"));
  EXPECT_EQ(doc.Text(),
            "[\"a\"]\n"
            "\"k979498\" = \"x\"\n"
            "garbage\n"
            "[\"b\"]\n"
            "\"k66833\" = \"b's own\"\n"
            "[\"a\"]\n"
            "\"k979498\" = \"again\"\n"
            "\"new\" = \"3\"\n");
  EXPECT_FALSE(Parse(std::string(doc.Text())).Find("a", "k66833"));
  // So does an erased application: none of its lines slide into the one above.
  EXPECT_TRUE(doc.EraseApp("a"));
  EXPECT_EQ(doc.Text(), "garbage\n[\"b\"]\n\"k66833\" = \"b's own\"\n");
}

// However many lines cannot be read, all are counted and the first few kept, in file order.
TEST(PrfFormat, EveryBadLineIsCountedAndTheFirstFewKept) {
  std::string text = "[\"a\"]\n\"k\" = \"1\"\n";
  for (int i = 0; i < 50; ++i) text += i % 2 ? "\"k\" = \"twice\"\n" : "junk\n";
  BadLines bad;
  Parse(text, &bad);
  EXPECT_EQ(bad.count, 50u);
  ASSERT_EQ(bad.first.size(), BadLines::kKept);
  for (size_t i = 0; i < bad.first.size(); ++i) {
    EXPECT_EQ(bad.first[i].line, i + 3) << i;
    EXPECT_EQ(bad.first[i].reason.substr(0, 3), i % 2 ? "key" : "unr") << i;
  }
}

TEST(PrfFormat, EditsTouchOnlyTheirLines) {
  const std::string text =
      "# hand-written, odd spacing kept\n"
      "[\"Other\"]\n"
      "\"x\"   =   <0a>\n"
      "what is this?\n"
      "[\"app\"]\n"
      "\"keep\" = \"\\x41\"\n"
      "\"change\" = \"old\"\n"
      "; trailing comment\r\n"  // its own end, kept; new lines end as the first line
      "[\"Other\"]\n"
      "\"y\" = \"2\"";  // no final newline
  Document doc = Parse(text);
  doc.Set("app", "change", std::string("new", 4));
  doc.Set("app", "added", std::string("\xDD\0\0\0", 4));
  doc.Set("Other", "z", std::string("3", 2));
  doc.Set("New app", "k", std::string("", 1));
  EXPECT_EQ(doc.Text(),
            "# hand-written, odd spacing kept\n"
            "[\"Other\"]\n"
            "\"x\"   =   <0a>\n"
            "what is this?\n"
            "[\"app\"]\n"
            "\"keep\" = \"\\x41\"\n"
            "\"change\" = \"new\"\n"
            "\"added\" = <DD 00 00 00>\n"
            "; trailing comment\r\n"
            "[\"Other\"]\n"
            "\"y\" = \"2\"\n"
            "\"z\" = \"3\"\n"
            "\n"
            "[\"New app\"]\n"
            "\"k\" = \"\"\n");

  EXPECT_TRUE(doc.EraseKey("app", "keep"));
  EXPECT_FALSE(doc.EraseKey("app", "keep"));
  EXPECT_TRUE(doc.EraseApp("Other"));
  EXPECT_EQ(doc.Text(),
            "# hand-written, odd spacing kept\n"
            "what is this?\n"
            "[\"app\"]\n"
            "\"change\" = \"new\"\n"
            "\"added\" = <DD 00 00 00>\n"
            "; trailing comment\r\n"
            "\n"
            "[\"New app\"]\n"
            "\"k\" = \"\"\n");
}

TEST(PrfFormat, CanonicalFormEscapesEverythingButPrintableAscii) {
  using namespace std::string_literals;
  EXPECT_EQ(Document::EntryLine("Time To Wait", "\x0A\0"s), "\"Time To Wait\" = \"\\x0A\"");
  EXPECT_EQ(Document::EntryLine("k", "q\"b\\\x7F\xFF\0"s), "\"k\" = \"q\\\"b\\\\\\x7F\\xFF\"");
  EXPECT_EQ(Document::EntryLine("k", "ab"s), "\"k\" = <61 62>");            // no NUL: data
  EXPECT_EQ(Document::EntryLine("k", "a\0b\0"s), "\"k\" = <61 00 62 00>");  // inner NUL
  EXPECT_EQ(Document::EntryLine("k", ""s), "\"k\" = <>");
  EXPECT_EQ(Document::HeaderLine("a]\n"), "[\"a]\\x0A\"]");
}

}  // namespace
