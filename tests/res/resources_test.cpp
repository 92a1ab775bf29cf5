// SPDX-License-Identifier: MIT
// The linked resource table holds exactly what the program needs: the menu bar, the two
// dialog templates and the three images, byte for byte in their PM forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "noctra_ids.h"
#include "pm/pm.h"
#include "res/dialog_template.h"
#include "res/menu_template.h"
#include "res/table.h"

namespace pm::res {
namespace {

// Records a missing resource and goes on with empty bytes, which the readers then refuse, instead
// of dereferencing an empty optional.
Bytes Resource(uint16_t type, uint16_t id) {
  auto bytes = FindResource(type, id);
  EXPECT_TRUE(bytes) << "type " << type << " id " << id;
  return bytes.value_or(Bytes{});
}

// Type and id together make the key: ID_MAIN_FRAME names a menu and a pointer, but no dialog or
// bitmap. Six found entries and a table of six leave no room for an extra one.
TEST(ResourceTable, HoldsExactlyTheSixResources) {
  struct Want {
    uint16_t type, id;
    size_t size;
  };
  const Want want[] = {{RT_MENU, ID_MAIN_FRAME, 185},       {RT_DIALOG, IDD_ACTIVATION_CORNER, 267},
                       {RT_DIALOG, IDD_ABOUT, 353},         {RT_POINTER, ID_MAIN_FRAME, 874},
                       {RT_POINTER, ID_BLANK_POINTER, 874}, {RT_BITMAP, ID_ABOUT_BITMAP, 89806}};
  EXPECT_EQ(LinkedResources().size(), std::size(want));
  for (const Want& w : want) {
    EXPECT_EQ(Resource(w.type, w.id).size(), w.size) << "type " << w.type << " id " << w.id;
  }
  EXPECT_FALSE(FindResource(RT_MENU, 202));
  EXPECT_FALSE(FindResource(RT_DIALOG, ID_MAIN_FRAME));
  EXPECT_FALSE(FindResource(RT_BITMAP, ID_MAIN_FRAME));
}

struct WantItem {
  int level;  // 0 bar, 1 pull-down
  const char* text;
  uint16_t id, style, attribute;
};

// An item is added before its submenu, which gives the order on screen; texts[i] belongs to
// out[i], whose own text stays null.
void Flatten(const MenuLevel& level, int depth, std::vector<WantItem>& out,
             std::vector<std::string>& texts) {
  for (const MenuItem& item : level.items) {
    texts.push_back(item.text);
    out.push_back({depth, nullptr, item.id, item.style, item.attribute});
    if (item.submenu) Flatten(*item.submenu, depth + 1, out, texts);
  }
}

TEST(MenuResource, ItemsInDisplayOrderWithTheirIdsStylesAndAttributes) {
  auto menu = ReadMenuTemplate(Resource(RT_MENU, ID_MAIN_FRAME));
  ASSERT_TRUE(menu) << menu.error();
  const WantItem want[] = {
      {0, "Configure", IDM_CONFIGURE, MIS_TEXT | MIS_SUBMENU, 0},
      {1, "Activation Corner", IDM_ACTIVATION_CORNER, MIS_TEXT, 0},
      {1, "Minimize On Load", IDM_MINIMIZE_ON_LOAD, MIS_TEXT, 0},
      {0, "Help", IDM_HELP, MIS_TEXT | MIS_SUBMENU, 0},
      {1, "Info . . .", IDM_INFO, MIS_TEXT, 0},
      {1, "Configure . . .", IDM_CONFIGURE_HELP, MIS_TEXT, 0},
      {1, "Usage . . .", IDM_USAGE, MIS_TEXT, 0},
      {1, "", 0xFFFF, MIS_SEPARATOR, MIA_DISABLED},
      {1, "About . . .", IDM_ABOUT, MIS_TEXT, 0},
  };
  std::vector<WantItem> got;
  std::vector<std::string> texts;
  Flatten(*menu, 0, got, texts);
  ASSERT_EQ(got.size(), std::size(want));
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE("item " + std::to_string(i));
    EXPECT_EQ(got[i].level, want[i].level);
    EXPECT_EQ(texts[i], want[i].text);
    EXPECT_EQ(got[i].id, want[i].id);
    EXPECT_EQ(got[i].style, want[i].style);
    EXPECT_EQ(got[i].attribute, want[i].attribute);
    // In PM a tilde marks a mnemonic and a tab an accelerator text; these items have neither.
    EXPECT_EQ(texts[i].find_first_of("~\t"), std::string::npos);
  }
}

TEST(MenuResource, LevelHeaders) {
  const Bytes bytes = Resource(RT_MENU, ID_MAIN_FRAME);
  auto menu = ReadMenuTemplate(bytes);
  ASSERT_TRUE(menu) << menu.error();
  const MenuLevel* levels[] = {&*menu, menu->items[0].submenu.get(), menu->items[1].submenu.get()};
  // Lengths include the 10-byte header and nested levels: the bar is 10 + 16 + 57 + 11 + 91 = 185,
  // where 16 and 11 are the two items with their texts.
  const uint32_t cb[] = {185, 57, 91};
  const size_t count[] = {2, 2, 5};
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(levels[i], nullptr);
    EXPECT_EQ(levels[i]->cb, cb[i]);
    EXPECT_EQ(levels[i]->codepage, 950);
    EXPECT_EQ(levels[i]->reserved, 4);
    EXPECT_EQ(levels[i]->items.size(), count[i]);
  }
  // The separator is the bare 6-byte item: style, attribute, id, no text and no NUL. It sits
  // between "Usage . . .\0" and the "About" item.
  const std::vector<uint8_t> separatorAndNext{0x04, 0x00, 0x00, 0x40, 0xFF, 0xFF,
                                              0x01, 0x00, 0x00, 0x00, 0x51, 0x02};
  const std::string raw(bytes.begin(), bytes.end());
  // Eleven characters and the NUL lead to at + 12, where the separator starts. Six bytes of the
  // next item are compared too, so a stray byte after the separator would show.
  const size_t at = raw.find("Usage . . .");
  ASSERT_NE(at, std::string::npos);
  EXPECT_TRUE(
      std::equal(separatorAndNext.begin(), separatorAndNext.end(), bytes.begin() + at + 12));
}

struct WantDlgItem {
  uint16_t children, classIndex;
  // Null means the text is not compared here but by the test itself.
  const char* text;
  uint32_t style;
  int16_t x, y, cx, cy;
  uint16_t id;
};

// Checks header fields common to both dialogs, then the items in stored order, where children of
// an item follow it. The frame comes first and is the one item with control data.
void ExpectDialog(const DialogTemplate& dlg, uint16_t cb, const std::vector<WantDlgItem>& want,
                  uint32_t frameFlags) {
  EXPECT_EQ(dlg.cbTemplate, cb);
  EXPECT_EQ(dlg.type, 0);
  EXPECT_EQ(dlg.codepage, 950);
  EXPECT_EQ(dlg.offadlgti, 14);
  EXPECT_EQ(dlg.status, 1);
  EXPECT_EQ(dlg.itemFocus, 0xFFFF);
  EXPECT_EQ(dlg.coffPresParams, 0);
  // Stops here when the counts differ, since the loop indexes both lists.
  ASSERT_EQ(dlg.items.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("item " + std::to_string(i));
    const DialogItem& got = dlg.items[i];
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.children, want[i].children);
    EXPECT_TRUE(got.className.empty());
    EXPECT_EQ(got.classIndex, want[i].classIndex);
    if (want[i].text) {
      EXPECT_EQ(got.text, want[i].text);
    }
    EXPECT_EQ(got.style, want[i].style);
    EXPECT_EQ(got.x, want[i].x);
    EXPECT_EQ(got.y, want[i].y);
    EXPECT_EQ(got.cx, want[i].cx);
    EXPECT_EQ(got.cy, want[i].cy);
    EXPECT_EQ(got.id, want[i].id);
    EXPECT_TRUE(got.presParams.empty());
    EXPECT_EQ(got.hasCtlData, i == 0);
  }
  // Two bytes are taken from the flags and the upper two are expected to be 0, so this suits flags
  // below 0x10000.
  const std::vector<uint8_t> flags{static_cast<uint8_t>(frameFlags),
                                   static_cast<uint8_t>(frameFlags >> 8), 0, 0};
  EXPECT_EQ(dlg.items[0].ctlData, flags);
}

// The 267 bytes are 14 of header, 7 * 30 of items, 39 of texts with their NULs and 4 of frame
// flags.
TEST(DialogResource, ActivationCorner) {
  auto dlg = ReadDialogTemplate(Resource(RT_DIALOG, IDD_ACTIVATION_CORNER));
  ASSERT_TRUE(dlg) << dlg.error();
  const uint32_t radio = 0x80020004;
  ExpectDialog(*dlg, 267,
               {{6, 1, "Activation Corner", 0x94000480, 175, 66, 84, 72, 212},
                {0, 5, "Which Corner?", 0x80010002, 7, 27, 70, 38, 0},
                {0, 3, "", radio, 22, 45, 14, 10, ID_CORNER_UPPER_LEFT},
                {0, 3, "", radio, 22, 32, 18, 10, ID_CORNER_LOWER_LEFT},
                {0, 3, "", radio, 52, 45, 13, 10, ID_CORNER_UPPER_RIGHT},
                {0, 3, "", radio, 52, 32, 12, 10, ID_CORNER_LOWER_RIGHT},
                {0, 3, "OK", 0x80030400, 22, 6, 40, 14, DID_OK}},
               FCF_TITLEBAR);
}

// The parsed text is "" with or without a stored NUL, so the raw bytes are read. Items 2 to 5 are
// the radio buttons; for item 2 the text length is at 74 + 8 and the offset at 74 + 10.
TEST(DialogResource, EmptyTextsStillCarryTheirNul) {
  const Bytes bytes = Resource(RT_DIALOG, IDD_ACTIVATION_CORNER);
  for (int item = 2; item <= 5; ++item) {
    const size_t at = 14 + item * 30;
    EXPECT_EQ(*U16At(bytes, at + 8), 0);  // cchText
    EXPECT_EQ(*U8At(bytes, *U16At(bytes, at + 10)), 0);
  }
}

// Items 1 and 6 have null here and are checked after the common part. A length of 353 leaves no
// room for a NUL after the bitmap's three bytes: 224 for header and items, 125 of text and 4 of
// flags.
TEST(DialogResource, About) {
  auto dlg = ReadDialogTemplate(Resource(RT_DIALOG, IDD_ABOUT));
  ASSERT_TRUE(dlg) << dlg.error();
  const uint32_t text = 0x80000001;
  ExpectDialog(*dlg, 353,
               {{6, 1, "About Tarvo's Noctra!", 0x94000080, 32, 32, 250, 180, 211},
                {0, 5, nullptr, 0x80000004, 0, 24, 0, 0, 0xFFFF},
                {0, 5, "Version", text, 5, 13, 25, 8, 0xFFFF},
                {0, 5, "2.0", text, 35, 13, 15, 8, 0xFFFF},
                {0, 5, "by", text, 55, 13, 10, 8, 0xFFFF},
                {0, 5, "Palvane International", text, 70, 13, 80, 8, 0xFFFF},
                {0, 5, nullptr, text, 5, 3, 230, 8, 0xFFFF}},
               FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER);
  // The bitmap static names its picture: 0xFF and the id, three bytes with no NUL.
  EXPECT_EQ(dlg->items[1].text, std::string("\xFF\xCC\x00", 3));
  // The id is stored low byte first: CC 00 is 204.
  EXPECT_EQ(dlg->items[1].TextResourceId(), ID_ABOUT_BITMAP);
  // The notice line: one plain 7-bit line of exactly 62 characters.
  const std::string& notice = dlg->items[6].text;
  EXPECT_EQ(notice.size(), 62u);
  // Where char is signed, bytes from 0x80 up are negative and fail the first comparison; where it
  // is not, they fail the second.
  for (char c : notice) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << notice;
}

}  // namespace
}  // namespace pm::res
