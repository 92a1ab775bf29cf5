// SPDX-License-Identifier: MIT
// The menu's pure logic: items from the program's menu template, layout, placement, and the
// keyboard and pointer navigation as tables of event sequences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ctl/menu_logic.h"
#include "kit/kit.h"

namespace {

using pm::ctl::BarItemShape;
using pm::ctl::MenuChoice;
using pm::ctl::MenuEntry;
using pm::ctl::MenuHit;
using pm::ctl::MenuKey;
using pm::ctl::MenuMode;
using pm::ctl::MenuNav;
using pm::ctl::MenuShape;
using pm::ctl::PointerEvent;
using Where = MenuHit::Where;

// Reads the bar level of menu template 201 for the tests. The checks here are EXPECTs because
// gtest's ASSERT macros need a function returning void. A missing resource falls back to an empty
// span and an unreadable one to an empty vector, so the failure is recorded and the caller's own
// size check stops its test.
std::vector<MenuEntry> Bar201() {
  auto bytes = pm::kit::FindResource(RT_MENU, 201);
  EXPECT_TRUE(bytes.has_value());
  auto entries = pm::ctl::EntriesOf(bytes.value_or(std::span<const uint8_t>{}));
  EXPECT_TRUE(entries.has_value());
  return entries.value_or(std::vector<MenuEntry>{});
}

// A pull-down stays as raw template bytes inside its bar entry, so submenu.size() counts bytes, 57
// and 91, and not items. Reading a level deeper means passing those bytes to EntriesOf again, as
// done below for both titles.
TEST(MenuEntries, Template201HasTwoPullDownsInDisplayOrderWithTheSeparator) {
  const auto bar = Bar201();
  ASSERT_EQ(bar.size(), 2u);
  EXPECT_EQ(bar[0].text, "Configure");
  EXPECT_EQ(bar[0].id, 530);
  EXPECT_EQ(bar[0].style, MIS_TEXT | MIS_SUBMENU);
  EXPECT_EQ(bar[0].submenu.size(), 57u);
  EXPECT_EQ(bar[1].text, "Help");
  EXPECT_EQ(bar[1].id, 590);
  EXPECT_EQ(bar[1].submenu.size(), 91u);

  auto configure = pm::ctl::EntriesOf(bar[0].submenu);
  auto help = pm::ctl::EntriesOf(bar[1].submenu);
  // Both results are optionals and are dereferenced from here on, so a failed read has to end the
  // test.
  ASSERT_TRUE(configure && help);
  std::vector<uint16_t> ids;
  for (const auto& e : *configure) ids.push_back(e.id);
  EXPECT_EQ(ids, (std::vector<uint16_t>{533, 531}));
  ids.clear();
  for (const auto& e : *help) ids.push_back(e.id);
  // Ids are compared in display order, which is not numeric order. The separator counts as an
  // entry with id 0xFFFF and takes position 3, which puts About at position 4.
  EXPECT_EQ(ids, (std::vector<uint16_t>{591, 594, 592, 0xFFFF, 593}));
  EXPECT_EQ((*configure)[1].text, "Minimize On Load");
  EXPECT_EQ((*configure)[1].attribute, 0);
  const MenuEntry& sep = (*help)[3];
  EXPECT_EQ(sep.style, MIS_SEPARATOR);
  EXPECT_EQ(sep.attribute, MIA_DISABLED);
  EXPECT_TRUE(sep.text.empty());
  EXPECT_TRUE(sep.submenu.empty());
  EXPECT_EQ((*help)[4].text, "About . . .");
  // Selectable needs both style and attribute: a check mark does not stand in the way,
  // MIA_DISABLED does, and MIS_STATIC rules an item out even with no attribute set.
  EXPECT_FALSE(pm::ctl::Selectable(sep.style, sep.attribute));
  EXPECT_TRUE(pm::ctl::Selectable(MIS_TEXT, MIA_CHECKED));
  EXPECT_FALSE(pm::ctl::Selectable(MIS_TEXT, MIA_DISABLED));
  EXPECT_FALSE(pm::ctl::Selectable(MIS_TEXT | MIS_STATIC, 0));
}

TEST(MenuEntries, ATemplateThatDoesNotReadGivesNothing) {
  auto bytes = pm::kit::FindResource(RT_MENU, 201);
  // The optional is dereferenced to cut the template short, so the test cannot go on without it.
  ASSERT_TRUE(bytes);
  // Cut inside the Help pull-down: the bar's length word now reaches past the end.
  EXPECT_FALSE(pm::ctl::EntriesOf(bytes->first(bytes->size() - 5)));
  EXPECT_FALSE(pm::ctl::EntriesOf({}));
}

TEST(MenuLayout, TheBarIsALineOfTheFontHighAndItsTitlesSitSideBySide) {
  const LONG widths[] = {70, 35};
  for (LONG height : {16, 23}) {
    const auto bar = pm::ctl::LayOutBar(widths, {height, 8});
    // The height is held to a range, one to ten pixels above the font, which leaves the exact
    // padding free to change. The padding must not depend on the font, though: the last check
    // wants fonts of 23 and 16 to differ by exactly 7.
    EXPECT_GT(bar.height, height);
    EXPECT_LE(bar.height, height + 10);
    ASSERT_EQ(bar.items.size(), 2u);
    // A title's box is its text width plus 16, here 70 + 16 = 86, and the second title starts
    // exactly where that box ends, so no point between them belongs to neither.
    EXPECT_EQ(bar.items[0].cx, 70 + 16);
    EXPECT_EQ(bar.items[1].x, bar.items[0].x + bar.items[0].cx);
    for (const auto& b : bar.items) {
      EXPECT_EQ(b.y, 0);
      EXPECT_EQ(b.cy, bar.height);
    }
  }
  // A bigger font makes a taller bar.
  EXPECT_EQ(pm::ctl::LayOutBar(widths, {23, 8}).height - pm::ctl::LayOutBar(widths, {16, 8}).height,
            7);
}

TEST(MenuLayout, APullDownStacksItsItemsFromTheTopInsideItsBorder) {
  // Each item is a text width and whether it is a separator. The 50 passed below is the width of
  // the title, which acts as a minimum: the text of 100 decides here, while 400 in the later call
  // wins over it.
  const pm::ctl::PullDownItem items[] = {{60, false}, {100, false}, {0, true}, {40, false}};
  const auto p = pm::ctl::LayOutPullDown(items, {16, 8}, 50);
  ASSERT_EQ(p.items.size(), 4u);
  // Coordinates run upwards, so y + cy is the top edge of an item and the first item has the
  // largest y.
  EXPECT_EQ(p.items[0].y + p.items[0].cy, p.cy - pm::ctl::kPullDownBorder);
  // The top of each item is the bottom of the one before. With the first touching the upper border
  // and the last the lower one, the items fill the height without gaps or overlaps.
  for (size_t i = 1; i < p.items.size(); ++i)
    EXPECT_EQ(p.items[i].y + p.items[i].cy, p.items[i - 1].y) << i;
  EXPECT_EQ(p.items.back().y, pm::ctl::kPullDownBorder);
  EXPECT_LT(p.items[2].cy, p.items[1].cy) << "a separator is thinner than an item";
  EXPECT_GT(p.items[1].cy, 16);
  EXPECT_GT(p.textX, p.checkX);
  EXPECT_LE(p.textX + 100, p.cx - pm::ctl::kPullDownBorder) << "the widest text fits";
  // Never narrower than the title it hangs from.
  EXPECT_EQ(pm::ctl::LayOutPullDown(items, {16, 8}, 400).cx, 400);
  // This point lies on the edge shared by items 1 and 2 and must count as item 1, the upper one. A
  // point above the pull-down gives -1, the same value that stands for no item in MenuNav.
  EXPECT_EQ(pm::ctl::ItemAt(p.items, 10, p.items[1].y), 1);
  EXPECT_EQ(pm::ctl::ItemAt(p.items, 10, p.cy + 3), -1);
}

TEST(MenuLayout, APullDownGoesUnderItsTitleAndStaysOnTheScreen) {
  struct Case {
    const char* name;
    pm::kit::Box item;
    POINTL at;
  };
  // The pull-down is 200 by 120 on a screen of 1024 by 768. Below the title its y is 500 - 120 =
  // 380, and at the right edge x becomes 1024 - 200 = 824. With the title at 50, 50 - 120 is below
  // the screen, so it goes on top at 50 + 22 = 72. A title 720 high would put that at 770, beyond
  // 768, so y becomes 0.
  const Case cases[] = {
      {"below the title", {100, 500, 80, 22}, {100, 380}},
      {"moved left at the right edge", {950, 500, 80, 22}, {824, 380}},
      {"above the title at the bottom", {100, 50, 80, 22}, {100, 72}},
      {"at the bottom when neither fits", {100, 50, 80, 720}, {100, 0}},
      {"never off the left edge", {-30, 500, 80, 22}, {0, 380}},
  };
  for (const Case& c : cases) {
    const POINTL p = pm::ctl::PlacePullDown(c.item, 200, 120, 1024, 768);
    EXPECT_EQ(p.x, c.at.x) << c.name;
    EXPECT_EQ(p.y, c.at.y) << c.name;
  }
}

TEST(MenuKeys, WhichKeysNavigate) {
  struct Case {
    USHORT fs;
    USHORT vk;
    // An empty optional means the key is not for the menu.
    std::optional<MenuKey> key;
  };
  const USHORT v = KC_VIRTUALKEY | KC_SCANCODE;
  // Repeats count for the arrows, so a held Down keeps moving, but not for F10, which would
  // otherwise flip menu mode on and off. Alt acts on its release and needs KC_LONEKEY, because on
  // the press it is still unknown whether another key will follow.
  const Case cases[] = {
      {v, VK_F10, MenuKey::Toggle},
      {v | KC_PREVDOWN, VK_F10, std::nullopt},  // held down: once
      {v | KC_SHIFT, VK_F10, std::nullopt},
      {v | KC_KEYUP, VK_F10, std::nullopt},
      {v | KC_KEYUP | KC_LONEKEY | KC_ALT, VK_ALT, MenuKey::Toggle},
      {v | KC_KEYUP | KC_ALT, VK_ALT, std::nullopt},  // Alt was used with another key
      {v | KC_ALT, VK_ALT, std::nullopt},
      {v, VK_LEFT, MenuKey::Left},
      {v | KC_PREVDOWN, VK_DOWN, MenuKey::Down},
      {v, VK_RIGHT, MenuKey::Right},
      {v, VK_UP, MenuKey::Up},
      {v, VK_NEWLINE, MenuKey::Enter},
      {v, VK_ENTER, MenuKey::Enter},
      {v, VK_ESC, MenuKey::Escape},
      {v | KC_CTRL, VK_DOWN, std::nullopt},
      {v | KC_KEYUP, VK_DOWN, std::nullopt},
      {KC_CHAR | KC_SCANCODE, 0, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pm::ctl::KeyOf(c.fs, c.vk), c.key) << std::hex << c.fs << " " << c.vk;
}

// The program's menu: Configure (two items), Help (three, the separator, About).
MenuShape Shape201() {
  // For each title: whether it can be selected, whether it has a pull-down, and whether each of
  // its items can be selected. The false in Help is the separator at index 3. The order must match
  // the template, since choices are given as indexes into it.
  return {{true, true, {true, true}}, {true, true, {true, true, true, false, true}}};
}

// Follows the steps; the choice is that of the last step that chose.
struct Walk {
  MenuNav nav;
  std::optional<MenuChoice> chosen;
  // Since chosen holds just the latest choice, this count is what reveals a sequence that chose
  // twice.
  int choices = 0;
};

// StepKey keeps no state of its own between calls: the position it returns is handed to the next
// call. Walks start outside menu mode unless told otherwise.
Walk WalkKeys(const MenuShape& shape, std::initializer_list<MenuKey> keys, MenuNav from = {}) {
  Walk w{from, std::nullopt, 0};
  for (MenuKey k : keys) {
    auto step = pm::ctl::StepKey(shape, w.nav, k);
    w.nav = step.next;
    // The comma joins both updates under the one if, so a step without a choice leaves the earlier
    // choice and the count alone.
    if (step.chosen) w.chosen = step.chosen, ++w.choices;
  }
  return w;
}

constexpr MenuNav kOff{};
// On the bar no item is highlighted, hence the -1.
MenuNav BarAt(int b) { return {MenuMode::Bar, b, -1, false}; }
// The tracking flag is set while a button pressed in the menu is still held. Keyboard walks end
// with it false.
MenuNav OpenAt(int b, int i, bool tracking = false) { return {MenuMode::Open, b, i, tracking}; }

TEST(MenuNavigation, KeySequencesAndWhatTheyChoose) {
  using K = MenuKey;
  struct Case {
    const char* name;
    // The arrays behind these lists live as long as the table of cases, so a Case is used in place
    // and not copied out to outlive it.
    std::initializer_list<MenuKey> keys;
    MenuNav end;
    std::optional<MenuChoice> chosen;
  };
  // An empty last column means nothing was chosen. A MenuChoice is title index and item index, not
  // ids. To skip the separator: Toggle selects title 0, Right title 1, Down opens it at item 0,
  // two more reach 2, and the last passes over 3 to 4. Choosing always ends menu mode, so those
  // rows end in kOff.
  const Case cases[] = {
      {"F10 selects the first title", {K::Toggle}, BarAt(0), {}},
      {"F10 again leaves menu mode", {K::Toggle, K::Toggle}, kOff, {}},
      {"Right moves along the bar", {K::Toggle, K::Right}, BarAt(1), {}},
      {"Right wraps to the first title", {K::Toggle, K::Right, K::Right}, BarAt(0), {}},
      {"Left wraps to the last title", {K::Toggle, K::Left}, BarAt(1), {}},
      {"Down opens with the first item", {K::Toggle, K::Down}, OpenAt(0, 0), {}},
      {"Enter opens with the first item", {K::Toggle, K::Enter}, OpenAt(0, 0), {}},
      {"Up on the bar does nothing", {K::Toggle, K::Up}, BarAt(0), {}},
      {"Down moves within the pull-down", {K::Toggle, K::Down, K::Down}, OpenAt(0, 1), {}},
      {"Down wraps", {K::Toggle, K::Down, K::Down, K::Down}, OpenAt(0, 0), {}},
      {"Up wraps", {K::Toggle, K::Down, K::Up}, OpenAt(0, 1), {}},
      {"F10 Down Down Enter chooses Minimize On Load",
       {K::Toggle, K::Down, K::Down, K::Enter},
       kOff,
       MenuChoice{0, 1}},
      {"F10 Enter Enter chooses Activation Corner",
       {K::Toggle, K::Enter, K::Enter},
       kOff,
       MenuChoice{0, 0}},
      {"Down skips the separator",
       {K::Toggle, K::Right, K::Down, K::Down, K::Down, K::Down},
       OpenAt(1, 4),
       {}},
      {"Up from the top wraps over the separator to About",
       {K::Toggle, K::Right, K::Down, K::Up},
       OpenAt(1, 4),
       {}},
      {"Up from About skips the separator",
       {K::Toggle, K::Right, K::Down, K::Up, K::Up},
       OpenAt(1, 2),
       {}},
      {"About chosen with the keyboard",
       {K::Toggle, K::Left, K::Down, K::Up, K::Enter},
       kOff,
       MenuChoice{1, 4}},
      {"Right with a pull-down open opens the next",
       {K::Toggle, K::Down, K::Down, K::Right},
       OpenAt(1, 0),
       {}},
      {"Left wraps with a pull-down open", {K::Toggle, K::Down, K::Left}, OpenAt(1, 0), {}},
      {"Escape closes the pull-down", {K::Toggle, K::Down, K::Escape}, BarAt(0), {}},
      {"a second Escape leaves menu mode", {K::Toggle, K::Down, K::Escape, K::Escape}, kOff, {}},
      {"F10 leaves menu mode from an open pull-down", {K::Toggle, K::Down, K::Toggle}, kOff, {}},
      {"keys outside menu mode do nothing", {K::Down, K::Enter, K::Escape, K::Right}, kOff, {}},
  };
  for (const Case& c : cases) {
    const Walk w = WalkKeys(Shape201(), c.keys);
    EXPECT_EQ(w.nav, c.end) << c.name;
    EXPECT_EQ(w.chosen, c.chosen) << c.name;
    EXPECT_LE(w.choices, 1) << c.name;
  }
}

TEST(MenuNavigation, DisabledItemsAndTitlesAreSkipped) {
  using K = MenuKey;
  // Help's first item and the whole of a third title disabled.
  MenuShape shape = Shape201();
  // With item 0 disabled, opening Help must land on item 1: the search for a first item follows
  // the same rule as moving.
  shape[1].items[0] = false;
  // The disabled title sits at index 2, at the wrapping end of the bar. Right from 1 must
  // therefore pass it to reach 0, and Left from 0 must pass it to reach 1.
  shape.push_back({false, true, {true}});
  EXPECT_EQ(WalkKeys(shape, {K::Toggle, K::Right, K::Down}).nav, OpenAt(1, 1));
  EXPECT_EQ(WalkKeys(shape, {K::Toggle, K::Right, K::Right}).nav, BarAt(0));
  EXPECT_EQ(WalkKeys(shape, {K::Toggle, K::Left}).nav, BarAt(1));
  // A pull-down with nothing selectable opens with nothing highlighted; Enter does nothing.
  MenuShape empty = {{true, true, {false, false}}};
  // The first Down opens the pull-down, and the second looks for an item, finds none and has to
  // stop rather than circle for ever. The menu stays open at -1.
  const Walk w = WalkKeys(empty, {K::Toggle, K::Down, K::Down, K::Enter});
  EXPECT_EQ(w.nav, OpenAt(0, -1));
  EXPECT_FALSE(w.chosen);
  // A command on the bar itself is chosen with Enter.
  MenuShape command = {{true, false, {}}};
  // An item index of -1 in a choice means the title itself was chosen. Down has nothing to open on
  // such a title and leaves it selected.
  EXPECT_EQ(WalkKeys(command, {K::Toggle, K::Enter}).chosen, (MenuChoice{0, -1}));
  EXPECT_EQ(WalkKeys(command, {K::Toggle, K::Down}).nav, BarAt(0));
  // Nothing to select: no menu mode.
  EXPECT_EQ(WalkKeys({{false, true, {true}}}, {K::Toggle}).nav, kOff);
  EXPECT_EQ(WalkKeys({}, {K::Toggle}).nav, kOff);
}

// One pointer event with the part of the menu it hit. The index counts titles or items according
// to where, and is -1 off the menu.
struct Ptr {
  PointerEvent event;
  Where where;
  int index;
};

TEST(MenuNavigation, PointerSequencesAndWhatTheyChoose) {
  using E = PointerEvent;
  // Press and release are separate events so that the cases can put a move between them to make a
  // drag.
  const Ptr pressBar0{E::Press, Where::Bar, 0}, releaseBar0{E::Release, Where::Bar, 0};
  const Ptr pressBar1{E::Press, Where::Bar, 1}, releaseBar1{E::Release, Where::Bar, 1};
  struct Case {
    const char* name;
    std::vector<Ptr> events;
    MenuNav end;
    std::optional<MenuChoice> chosen;
    // Last and defaulted, so only the cases that begin in a menu opened by the keyboard need to
    // give it.
    MenuNav from = {};
  };
  // Tracking decides between rows that look alike. A move off the menu clears the highlight during
  // a drag but keeps it when no button is held, so a stray pointer does not undo the keyboard. A
  // release on an item chooses it after a press, and does nothing without one. A separator gives
  // neither highlight nor choice, and the menu stays open.
  const Case cases[] = {
      {"a press on a title opens it", {pressBar0}, OpenAt(0, -1, true), {}},
      {"a click on a title leaves it open", {pressBar0, releaseBar0}, OpenAt(0, -1), {}},
      {"a click on the open title closes it",
       {pressBar0, releaseBar0, pressBar0, releaseBar0},
       kOff,
       {}},
      {"dragging along the bar switches",
       {pressBar0, {E::Move, Where::Bar, 1}},
       OpenAt(1, -1, true),
       {}},
      {"moving along the bar with one open switches",
       {pressBar0, releaseBar0, {E::Move, Where::Bar, 1}},
       OpenAt(1, -1),
       {}},
      {"a move on the bar outside menu mode does nothing", {{E::Move, Where::Bar, 1}}, kOff, {}},
      {"press, drag to an item, release chooses it",
       {pressBar0, {E::Move, Where::PullDown, 1}, {E::Release, Where::PullDown, 1}},
       kOff,
       MenuChoice{0, 1}},
      {"a click on an item chooses it",
       {pressBar1, releaseBar1, {E::Press, Where::PullDown, 2}, {E::Release, Where::PullDown, 2}},
       kOff,
       MenuChoice{1, 2}},
      {"the separator cannot be chosen",
       {pressBar1, releaseBar1, {E::Press, Where::PullDown, 3}, {E::Release, Where::PullDown, 3}},
       OpenAt(1, -1),
       {}},
      {"moving over the separator highlights nothing",
       {pressBar1, releaseBar1, {E::Move, Where::PullDown, 2}, {E::Move, Where::PullDown, 3}},
       OpenAt(1, -1),
       {}},
      {"a press elsewhere closes", {pressBar1, releaseBar1, {E::Press, Where::None, -1}}, kOff, {}},
      {"a drag out of the menu and a release there closes",
       {pressBar0,
        {E::Move, Where::PullDown, 0},
        {E::Move, Where::None, -1},
        {E::Release, Where::None, -1}},
       kOff,
       {}},
      {"a drag out loses the highlight",
       {pressBar0, {E::Move, Where::PullDown, 0}, {E::Move, Where::None, -1}},
       OpenAt(0, -1, true),
       {}},
      {"the pointer off the menu keeps a keyboard highlight",
       {{E::Move, Where::None, -1}},
       OpenAt(0, 1),
       {},
       OpenAt(0, 1)},
      {"the pointer on an item takes over the highlight",
       {{E::Move, Where::PullDown, 0}},
       OpenAt(0, 0),
       {},
       OpenAt(0, 1)},
      {"a release without a press does nothing",
       {{E::Release, Where::PullDown, 0}},
       OpenAt(0, 1),
       {},
       OpenAt(0, 1)},
      {"a press on an item of a keyboard-opened pull-down, released there",
       {{E::Press, Where::PullDown, 0}, {E::Release, Where::PullDown, 0}},
       kOff,
       MenuChoice{0, 0},
       OpenAt(0, 1)},
  };
  for (const Case& c : cases) {
    MenuNav nav = c.from;
    std::optional<MenuChoice> chosen;
    for (const Ptr& p : c.events) {
      auto step = pm::ctl::StepPointer(Shape201(), nav, {p.where, p.index}, p.event);
      nav = step.next;
      if (step.chosen) chosen = step.chosen;
    }
    EXPECT_EQ(nav, c.end) << c.name;
    EXPECT_EQ(chosen, c.chosen) << c.name;
  }
}

TEST(MenuNavigation, SelectingAnItemByMessage) {
  const MenuShape shape = Shape201();
  // SelectItem gives an optional position. It compares equal to a plain MenuNav just when it holds
  // one, so this also checks that the item was accepted.
  EXPECT_EQ(pm::ctl::SelectItem(shape, 1, 2), OpenAt(1, 2));
  // An item of -1 selects the title on the bar without opening its pull-down. Title 2 below is
  // past the end of the two titles and is refused.
  EXPECT_EQ(pm::ctl::SelectItem(shape, 0, -1), BarAt(0));
  EXPECT_FALSE(pm::ctl::SelectItem(shape, 1, 3)) << "the separator";
  EXPECT_FALSE(pm::ctl::SelectItem(shape, 2, -1));
}

}  // namespace
