// SPDX-License-Identifier: MIT
// Every reader refuses what does not hold together, with a reason, without reading past the
// bytes it was given (the sanitizers watch) and without looping.
#include <gtest/gtest.h>

#include <vector>

#include "builder.h"
#include "noctra_ids.h"
#include "pm/pm.h"
#include "res/bitmap.h"
#include "res/dialog_template.h"
#include "res/menu_template.h"
#include "res/table.h"

namespace pm::res {
namespace {

using restest::Patch16;
using restest::Patch32;

// An owned copy, since the tests patch or cut the bytes. EXPECT_TRUE is used because ASSERT_TRUE
// cannot stand in a function that returns a value; the empty vector avoids dereferencing a missing
// result.
std::vector<uint8_t> Copy(uint16_t type, uint16_t id) {
  auto bytes = FindResource(type, id);
  EXPECT_TRUE(bytes);
  return bytes ? std::vector<uint8_t>(bytes->begin(), bytes->end()) : std::vector<uint8_t>{};
}

// Each truncation is copied into a buffer of its own size, so ASan sees any overread. Every
// length through the headers and well into the data; past that, every 97th (the bitmap's
// pixel rows hold nothing the reader could stop at early).
template <class Reader>
void ExpectEveryTruncationRefused(const std::vector<uint8_t>& whole, Reader read) {
  // Without this a reader that refuses everything would pass the loop. A failed ASSERT leaves this
  // helper but not the calling test, so the remaining resources are still tried.
  ASSERT_TRUE(read(Bytes(whole)));
  // Starts with an empty buffer. Of the resources tried, only the 89806-byte bitmap passes 4096,
  // and its cuts go on at 4193, 4290 and so on up to 89747.
  for (size_t n = 0; n < whole.size(); n += n < 4096 ? 1 : 97) {
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + n);
    auto r = read(Bytes(cut));
    ASSERT_FALSE(r) << "accepted at " << n << " of " << whole.size() << " bytes";
    EXPECT_FALSE(r.error().empty());
  }
}

TEST(Truncated, EveryResourceAtEveryLength) {
  ExpectEveryTruncationRefused(Copy(RT_MENU, ID_MAIN_FRAME), ReadMenuTemplate);
  ExpectEveryTruncationRefused(Copy(RT_DIALOG, IDD_ACTIVATION_CORNER), ReadDialogTemplate);
  ExpectEveryTruncationRefused(Copy(RT_DIALOG, IDD_ABOUT), ReadDialogTemplate);
  ExpectEveryTruncationRefused(Copy(RT_POINTER, ID_MAIN_FRAME), ReadPointer);
  ExpectEveryTruncationRefused(Copy(RT_POINTER, ID_BLANK_POINTER), ReadPointer);
  ExpectEveryTruncationRefused(Copy(RT_BITMAP, ID_ABOUT_BITMAP), ReadBitmap);
}

// Offsets in the compiled menu: bar header, "Configure" item, its pull-down's header.
constexpr size_t kBarCount = 8;
// A level header takes 10 bytes and an item 6 plus its text, so the pull-down starts at 10 + 6 +
// 10, counting the NUL of "Configure".
constexpr size_t kConfigureLevel = 26;

// Each row damages one field of a good 185-byte menu. Lengths and counts must agree both ways: a
// bar count of 1 leaves the second item unread, a count of 3 runs out of bytes.
TEST(MalformedMenu, Refused) {
  const std::vector<uint8_t> good = Copy(RT_MENU, ID_MAIN_FRAME);
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    bool wide;
  } cases[] = {
      {"bar count one too many", kBarCount, 3, false},
      {"bar count huge", kBarCount, 0xFFFF, false},
      {"bar count one too few", kBarCount, 1, false},
      {"bar length beyond the resource", 0, 186, true},
      {"bar length too short for its items", 0, 100, true},
      {"bar length below the header", 0, 9, true},
      {"pull-down longer than the bar", kConfigureLevel, 200, true},
      {"pull-down count too large", kConfigureLevel + 8, 3, false},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    if (c.wide)
      Patch32(bad, c.at, c.value);
    else
      Patch16(bad, c.at, static_cast<uint16_t>(c.value));
    auto menu = ReadMenuTemplate(bad);
    EXPECT_FALSE(menu) << c.what;
  }
}

TEST(MalformedMenu, TextWithoutNulIsRefused) {
  restest::Builder item;
  item.U16(MIS_TEXT).U16(0).U16(7).Str("abc", false);
  EXPECT_FALSE(ReadMenuTemplate(restest::MenuLevelBytes(1, item.bytes)));
  // The NUL must lie inside the level, not in bytes after it.
  std::vector<uint8_t> level = restest::MenuLevelBytes(1, item.bytes);
  level.push_back(0);
  auto menu = ReadMenuTemplate(level);
  ASSERT_FALSE(menu);
  // Checked because the spare byte after the level could also be grounds for refusal.
  EXPECT_NE(menu.error().find("NUL"), std::string::npos) << menu.error();
}

// The accepted chain, one level shorter and from the same builder, shows that the other fails for
// its depth and not for badly built bytes.
TEST(MalformedMenu, NestingLimitedInDepth) {
  auto deepest = ReadMenuTemplate(restest::MenuChain(kMaxMenuDepth));
  ASSERT_TRUE(deepest) << deepest.error();
  auto tooDeep = ReadMenuTemplate(restest::MenuChain(kMaxMenuDepth + 1));
  ASSERT_FALSE(tooDeep);
  EXPECT_NE(tooDeep.error().find("nested"), std::string::npos) << tooDeep.error();
}

// The next item starts right after the separator's id. A reader looking for a string there would
// take 01 00, the next item's style, as a one-character text and go on two bytes out of step.
TEST(MalformedMenu, SeparatorStoresNoText) {
  restest::Builder items;
  items.U16(MIS_SEPARATOR).U16(MIA_DISABLED).U16(0xFFFF);
  items.U16(MIS_TEXT).U16(0).U16(9).Str("After");
  auto menu = ReadMenuTemplate(restest::MenuLevelBytes(2, items.bytes));
  ASSERT_TRUE(menu) << menu.error();
  EXPECT_EQ(menu->items[0].text, "");
  EXPECT_EQ(menu->items[1].text, "After");
}

// Item field offsets within a DLGTITEM.
constexpr size_t Item(size_t i) { return 14 + 30 * i; }
// Added to Item(i): the text offset of item 1, for example, is at 44 + 10 = 54.
constexpr size_t kChildren = 2, kCchClass = 4, kOffClass = 6, kCchText = 8, kOffText = 10,
                 kOffPres = 26, kOffCtl = 28;

// The template has 267 bytes: a 14-byte header, seven items up to offset 224, then texts and
// control data. So 43 is one byte short of header plus one item, focus item 7 is one past the last
// index, and a text at Item(3) = 104 would lie among the items.
TEST(MalformedDialog, Refused) {
  const std::vector<uint8_t> good = Copy(RT_DIALOG, IDD_ACTIVATION_CORNER);
  struct Case {
    const char* what;
    size_t at;
    uint16_t value;
    size_t at2 = 0;  // a second field to set, when not 0
    uint16_t value2 = 0;
  } cases[] = {
      {"length beyond the resource", 0, 268},
      {"length below one item", 0, 43},
      {"item array offset beyond the end", 6, 260},
      {"item array offset into the header", 6, 2},
      {"focus item beyond the items", 10, 7},
      {"dialog with one child too many", Item(0) + kChildren, 7},
      {"dialog with 65535 children", Item(0) + kChildren, 0xFFFF},
      {"last control claims a child", Item(6) + kChildren, 1},
      {"text offset beyond the end", Item(1) + kOffText, 0xFFF0},
      {"text length beyond the end", Item(1) + kCchText, 300},
      {"class name outside the template", Item(1) + kCchClass, 4, Item(1) + kOffClass, 265},
      {"class name length beyond the end", Item(2) + kCchClass, 300, Item(2) + kOffClass, 250},
      {"text inside the item array", Item(1) + kOffText, Item(3)},
      {"control data inside the header", Item(0) + kOffCtl, 4},
      {"presentation parameters beyond the end", Item(3) + kOffPres, 266},
      {"control data beyond the end", Item(0) + kOffCtl, 267},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    Patch16(bad, c.at, c.value);
    // A class name needs both its length and its offset. With 4 and 265 it would end at 269, past
    // the 267 bytes.
    if (c.at2) Patch16(bad, c.at2, c.value2);
    auto dlg = ReadDialogTemplate(bad);
    EXPECT_FALSE(dlg) << c.what;
  }
}

TEST(MalformedDialog, PresentationParametersAreBoundsChecked) {
  // One item whose presentation parameters are [cb][id][cb][bytes] at the end.
  auto withParams = [](uint32_t outer, uint32_t inner) {
    std::vector<uint8_t> dlg = restest::DialogChain(1);
    const uint16_t at = static_cast<uint16_t>(dlg.size());
    restest::Builder pp;
    pp.U32(outer).U32(15).U32(inner).Str("8.Helv");
    dlg.insert(dlg.end(), pp.bytes.begin(), pp.bytes.end());
    // Without the new length the appended 19 bytes would lie outside the template, and even the
    // good block would be refused.
    Patch16(dlg, 0, static_cast<uint16_t>(dlg.size()));
    Patch16(dlg, Item(0) + kOffPres, at);
    return dlg;
  };
  // The outer length counts 4 bytes of id, 4 of value length and 7 of "8.Helv" with its NUL, 15 in
  // all.
  auto ok = ReadDialogTemplate(withParams(15, 7));
  ASSERT_TRUE(ok) << ok.error();
  ASSERT_EQ(ok->items[0].presParams.size(), 1u);
  EXPECT_EQ(ok->items[0].presParams[0].id, 15u);
  EXPECT_EQ(ok->items[0].presParams[0].value.size(), 7u);
  EXPECT_FALSE(ReadDialogTemplate(withParams(16, 7)));  // block beyond the template
  EXPECT_FALSE(ReadDialogTemplate(withParams(15, 8)));  // value beyond its block
  // In 32 bits, 8 header bytes plus this length wrap round to 7, which would seem to fit the
  // block.
  EXPECT_FALSE(ReadDialogTemplate(withParams(15, 0xFFFFFFFF)));
  EXPECT_FALSE(ReadDialogTemplate(withParams(7, 0)));  // header cut by the block's end
}

TEST(MalformedDialog, NestingLimitedInDepth) {
  auto deepest = ReadDialogTemplate(restest::DialogChain(kMaxDialogDepth));
  ASSERT_TRUE(deepest) << deepest.error();
  EXPECT_EQ(deepest->items.size(), static_cast<size_t>(kMaxDialogDepth));
  EXPECT_FALSE(ReadDialogTemplate(restest::DialogChain(kMaxDialogDepth + 1)));
}

// Offsets in the About bitmap file: cbFix, planes, bit count, compression, colours used.
constexpr size_t kPlanes = 26, kBitCount = 28, kCompression = 30, kColorsUsed = 46;

// Rows are padded to 4 bytes: 500 pixels at 4 bits take 250 bytes, stored as 252, and 352 rows
// take 88704. In 89806 bytes they must start at 1102 or before. Width 508 makes rows of 256 bytes,
// while 504 would still fit in 252.
TEST(MalformedBitmap, Refused) {
  const std::vector<uint8_t> good = Copy(RT_BITMAP, ID_ABOUT_BITMAP);
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    bool wide;
  } cases[] = {
      {"bitmap array", 0, 0x4142, false},
      {"pointer type", 0, 0x5043, false},
      {"info header size 13", 14, 13, true},
      {"info header size 65", 14, 65, true},
      {"width 0", 18, 0, true},
      {"width beyond the limit", 18, kMaxImageSide + 1, true},
      {"width pushing the rows past the end", 18, 500 + 8, true},
      {"height one more", 22, 353, true},
      {"two planes", kPlanes, 2, false},
      {"2 bits a pixel", kBitCount, 2, false},
      {"16 bits a pixel", kBitCount, 16, false},
      {"32 bits a pixel", kBitCount, 32, false},
      {"8 bits a pixel, rows past the end", kBitCount, 8, false},
      {"run-length compression", kCompression, 2, true},
      {"17 colours for 4 bits", kColorsUsed, 17, true},
      {"pixels index beyond 2 colours", kColorsUsed, 2, true},
      {"pixel bits offset past the end", 10, 89806 - 88704 + 1, true},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    if (c.wide)
      Patch32(bad, c.at, c.value);
    else
      Patch16(bad, c.at, static_cast<uint16_t>(c.value));
    auto bmp = ReadBitmap(bad);
    EXPECT_FALSE(bmp) << c.what;
    if (!bmp) {
      EXPECT_FALSE(bmp.error().empty());
    }
  }
}

// The mask takes 256 bytes and the colour bits 512, so in 874 bytes the last offsets that fit are
// 618 and 362. The mask holds two images one above the other, hence its even height, twice the
// colour bitmap's.
TEST(MalformedPointer, Refused) {
  const std::vector<uint8_t> good = Copy(RT_POINTER, ID_MAIN_FRAME);
  struct Case {
    const char* what;
    size_t at;
    uint16_t value;
  } cases[] = {
      {"plain bitmap type", 0, 0x4D42},
      {"second header of another type", 32, 0x5043},
      {"mask of 4 bits", 24, 4},
      {"mask of odd height", 20, 63},
      {"colour bitmap narrower than its mask", 50, 31},
      {"colour bitmap lower than its mask", 52, 31},
      {"colour bits offset past the end", 42, 363},
      {"mask bits offset past the end", 10, 619},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    Patch16(bad, c.at, c.value);
    EXPECT_FALSE(ReadPointer(bad)) << c.what;
  }
  EXPECT_FALSE(ReadBitmap(good));
}

}  // namespace
}  // namespace pm::res
