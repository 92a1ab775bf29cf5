// SPDX-License-Identifier: MIT
// Line breaking and placement of WinDrawText-style layouts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gpi/text.h"

namespace pm::gpi {
namespace {

// Turns a layout's line offsets back into strings, so that the tests can compare breaks as
// readable text. Layouts are checked from several sides: where lines break and how much text they
// use up, whether drawing line by line agrees with one whole layout, where each line's origin
// falls, what rectangle encloses them, and which character is the mnemonic. Widths are measured in
// the system font at run time, so a changed font moves the expectations with it. The text passed
// here must be the one that was laid out.
std::vector<std::string> LineTexts(std::string_view text, const TextLayout& layout) {
  std::vector<std::string> out;
  for (const TextLine& line : layout.lines) {
    out.emplace_back(text.substr(line.begin, line.end - line.begin));
  }
  return out;
}

// Measures without the mnemonic flag, so a tilde would count as a character. Expected widths are
// therefore taken from text without one, such as "Info Usage" for "~Info ~Usage".
int32_t W(std::string_view s) { return TextWidth(SystemFont(), s); }

TEST(TextLayout, BreaksLines) {
  // Stands for no limit on the number of lines.
  const size_t all = std::numeric_limits<size_t>::max();
  const struct {
    const char* name;
    std::string_view text;
    // Widths are set at the edge of a decision: W("one two") must just hold both words, and one
    // pixel less must wrap. Width 0 still puts one character on each line, so the layout always
    // moves forward.
    int32_t width;
    uint32_t flags;
    size_t maxLines;
    // The expected lines leave out the spaces and line ends at which they were broken, but keep a
    // tilde, since the offsets refer to the source text.
    std::vector<std::string> lines;
    // Counts the bytes used up, including the spaces or line end skipped after a line. One line of
    // "one two three" takes 8: seven for "one two" and one for the space. "\r\n" is a single break
    // of two bytes, so the line-end case adds up to 3+1+3+2+5+1+4 = 19.
    size_t consumed;
  } cases[] = {
      {"fits on one line",
       "Tarvo's Noctra",
       W("Tarvo's Noctra") + 10,
       kDtWordBreak,
       all,
       {"Tarvo's Noctra"},
       14},
      {"exact width fits", "one two", W("one two"), kDtWordBreak, all, {"one two"}, 7},
      {"a pixel short wraps", "one two", W("one two") - 1, kDtWordBreak, all, {"one", "two"}, 7},
      {"wraps at spaces",
       "one two three",
       W("one two"),
       kDtWordBreak,
       all,
       {"one two", "three"},
       13},
      {"a run of spaces is one break",
       "one   two",
       W("one") + 2,
       kDtWordBreak,
       all,
       {"one", "two"},
       9},
      {"long word broken", "abcdefghij", W("abcde"), kDtWordBreak, all, {"abcde", "fghij"}, 10},
      {"long word after a short one",
       "a abcdefghij",
       W("abcde"),
       kDtWordBreak,
       all,
       {"a", "abcde", "fghij"},
       12},
      {"no room: a character a line", "abc", 0, kDtWordBreak, all, {"a", "b", "c"}, 3},
      {"empty text", "", 100, kDtWordBreak, all, {}, 0},
      {"trailing spaces dropped", "one two   ", 1000, kDtWordBreak, all, {"one two"}, 10},
      {"leading spaces kept", "  one", 1000, kDtWordBreak, all, {"  one"}, 5},
      {"line ends",
       "one\ntwo\r\nthree\rfour",
       1000,
       kDtWordBreak,
       all,
       {"one", "two", "three", "four"},
       19},
      {"empty line kept", "one\n\ntwo", 1000, kDtWordBreak, all, {"one", "", "two"}, 8},
      {"final line end taken", "one\n", 1000, kDtWordBreak, all, {"one"}, 4},
      {"without word break a line overflows", "one two three", 5, 0, all, {"one two three"}, 13},
      {"without word break spaces stay", "one  ", 5, 0, all, {"one  "}, 5},
      {"one line, as WinDrawText", "one two three", W("one two"), kDtWordBreak, 1, {"one two"}, 8},
      {"one line up to the line end", "one\ntwo", 1000, 0, 1, {"one"}, 4},
      {"mnemonic takes no room",
       "~Info ~Usage",
       W("Info Usage"),
       kDtWordBreak | kDtMnemonic,
       all,
       {"~Info ~Usage"},
       12},
  };
  for (const auto& c : cases) {
    const TextLayout layout =
        LayoutText(SystemFont(), c.text, {0, 0, c.width, 1000}, c.flags, c.maxLines);
    EXPECT_EQ(LineTexts(c.text, layout), c.lines) << c.name;
    EXPECT_EQ(layout.consumed, c.consumed) << c.name;
    for (const TextLine& line : layout.lines) {
      // The line's stored width must leave out the tilde just when the mnemonic flag is set, so
      // the same flag goes into the measurement.
      EXPECT_EQ(line.width,
                TextWidth(SystemFont(), c.text.substr(line.begin, line.end - line.begin),
                          (c.flags & kDtMnemonic) != 0))
          << c.name;
    }
  }
}

// A caller drawing one line at a time, as with WinDrawText, gets the same lines and ends.
TEST(TextLayout, LineByLineMatchesTheWholeLayout) {
  // The double space and the line end in this text make the loop step over both kinds of break.
  const std::string_view text =
      "'Activation Corner' allows you to choose a corner where the saver can be enabled "
      "manually.  If 'Minimize On Load' is checked,\nTarvo's Noctra will load as an icon.";
  const host::Rect box{0, 0, 180, 400};
  const TextLayout whole = LayoutText(SystemFont(), text, box, kDtWordBreak);
  std::vector<std::string> oneByOne;
  for (size_t pos = 0; pos < text.size();) {
    const std::string_view rest = text.substr(pos);
    const TextLayout one = LayoutText(SystemFont(), rest, box, kDtWordBreak, 1);
    ASSERT_EQ(one.lines.size(), 1u);
    // A call that used up nothing would leave pos where it is and loop for ever.
    ASSERT_GT(one.consumed, 0u);
    oneByOne.emplace_back(rest.substr(one.lines[0].begin, one.lines[0].end));
    // The next call must start after the skipped break; starting at the line's end would give it
    // the space or line end again.
    pos += one.consumed;
  }
  EXPECT_EQ(oneByOne, LineTexts(text, whole));
}

// The help texts, wrapped at several widths: no line too wide, no word lost or split.
TEST(TextLayout, WrappedParagraphKeepsEveryWord) {
  const std::string text =
      "Tarvo's Noctra! is a simple screen saver; it blanks the screen. This simple screen "
      "saver is for OS/2 servers, power-users, and systems where resources (not to mention "
      "stability) are too precious to waste on fancy, yet useless, screen savers.";
  // Even the narrowest width must hold the longest word, because a broken word would fail the
  // comparison below.
  for (int32_t width : {120, 200, 333, 480}) {
    const TextLayout layout = LayoutText(SystemFont(), text, {0, 0, width, 1000}, kDtWordBreak);
    std::string joined;
    for (const std::string& line : LineTexts(text, layout)) {
      EXPECT_LE(W(line), width) << line;
      EXPECT_FALSE(line.empty());
      EXPECT_NE(line.front(), ' ');
      EXPECT_NE(line.back(), ' ');
      // Joining with one space restores the text only because it has single spaces and no line
      // ends. A word split over two lines would gain a space, and a lost word would be missing.
      joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, text) << width;
    EXPECT_EQ(layout.consumed, text.size());
  }
}

TEST(TextLayout, AlignsLinesInTheBox) {
  const Font& font = SystemFont();
  const int32_t a = font.metrics.ascent;
  const int32_t d = font.metrics.descent;
  const int32_t h = font.metrics.maxBaselineExt;
  // The box covers y 20 to 119, so its top edge is 120 and the first baseline of top-aligned text
  // is 120 - a. Bottom-aligned text has its last baseline at 20 + d.
  const host::Rect box{10, 20, 200, 100};
  const std::string_view text = "one two three four";  // two lines at this width
  const int32_t w1 = W("one two");
  const int32_t w2 = W("three four");
  // One pixel wider than the wider half, so the text breaks after "two" and each half stays whole.
  const host::Rect narrow{10, 20, std::max(w1, w2) + 1, 100};
  // The single-line cases need the text to fit: otherwise the space left over would be negative
  // and the centred one would round differently.
  ASSERT_LT(W(text), 200);

  const struct {
    const char* name;
    host::Rect box;
    uint32_t flags;
    // Centring splits the leftover space, rounding down. For a text wider than its box that space
    // is negative and C++ division rounds towards zero, so the last case subtracts 1 first: with
    // 10 - W = -191, (-191 - 1) / 2 = -96, not -95.
    std::vector<host::Point> origins;
  } cases[] = {
      {"left top", box, kDtLeft | kDtTop, {{10, 120 - a}}},
      {"right", box, kDtRight, {{210 - W(text), 120 - a}}},
      {"center", box, kDtCenter, {{10 + (200 - W(text)) / 2, 120 - a}}},
      {"bottom", box, kDtBottom, {{10, 20 + d}}},
      {"vcenter", box, kDtVCenter, {{10, 120 - (100 - h) / 2 - a}}},
      {"two lines, top", narrow, kDtWordBreak, {{10, 120 - a}, {10, 120 - a - h}}},
      {"two lines, bottom right",
       narrow,
       kDtWordBreak | kDtBottom | kDtRight,
       {{10 + narrow.cx - w1, 20 + d + h}, {10 + narrow.cx - w2, 20 + d}}},
      {"too wide, centred, overflows both sides",
       {100, 0, 10, 20},
       kDtCenter,
       {{100 + (10 - W(text) - 1) / 2, 20 - a}}},
  };
  for (const auto& c : cases) {
    const TextLayout layout = LayoutText(font, text, c.box, c.flags);
    std::vector<host::Point> origins;
    for (const TextLine& line : layout.lines) origins.push_back(line.origin);
    // Must stop the test on a mismatch, since the loop below indexes both lists by the same i.
    ASSERT_EQ(origins.size(), c.origins.size()) << c.name;
    for (size_t i = 0; i < origins.size(); ++i) {
      EXPECT_EQ(origins[i], c.origins[i]) << c.name << " line " << i;
    }
  }
}

TEST(TextLayout, ExtentHoldsEveryLineCell) {
  const Font& font = SystemFont();
  const int32_t h = font.metrics.maxBaselineExt;
  const std::string_view text = "one two three four";
  const int32_t w1 = W("one two");
  const int32_t w2 = W("three four");
  const host::Rect box{10, 20, std::max(w1, w2) + 1, 100};
  const TextLayout layout = LayoutText(font, text, box, kDtWordBreak | kDtCenter | kDtQueryExtent);
  ASSERT_EQ(layout.lines.size(), 2u);
  // The extent is as wide as the widest line and counts full cells, not ink. The box has one pixel
  // to spare, which halves to 0, so x stays 10; with h 24 the rectangle starts at y 72 and is 48
  // high.
  const host::Rect want{10 + (box.cx - std::max(w1, w2)) / 2, 120 - 2 * h, std::max(w1, w2), 2 * h};
  EXPECT_EQ(layout.extent, want);
  const host::Rect none = LayoutText(font, "", box, kDtQueryExtent | kDtRight | kDtBottom).extent;
  // Empty text still gets a place: a rectangle of no size at the corner the alignment points to,
  // here the lower right.
  EXPECT_EQ(none, (host::Rect{box.x + box.cx, box.y, 0, 0}));
}

TEST(TextLayout, MnemonicMarksTheCharacterAfterTheTilde) {
  const struct {
    std::string_view text;
    uint32_t flags;
    // An index into the source text with the tilde counted: in "Con~figure" the tilde is at 3 and
    // the f at 4. A tilde with nothing after it, or without the flag, marks nothing.
    size_t underline;
  } cases[] = {
      {"~Info", kDtMnemonic, 1},          {"Con~figure", kDtMnemonic, 4},
      {"a~b~c", kDtMnemonic, 2},  // the first one counts
      {"end~", kDtMnemonic, kNoMnemonic}, {"~Info", 0, kNoMnemonic},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LayoutText(SystemFont(), c.text, {0, 0, 500, 50}, c.flags).underline, c.underline)
        << c.text;
  }
}

}  // namespace
}  // namespace pm::gpi
