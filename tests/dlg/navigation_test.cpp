// SPDX-License-Identifier: MIT
// Keyboard navigation over a dialog's items: tab stops, groups and wrap-around, tried on the
// Activation Corner dialog's layout and a few shapes around it; the keys a dialog acts on.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "dlg/navigation.h"
#include "pm/pm.h"

namespace pm::dlg {
namespace {

constexpr Direction kFwd = Direction::Forward;
constexpr Direction kBack = Direction::Backward;

NavItem GroupBox() { return {.tabStop = false, .group = true, .focusable = false}; }
NavItem Radio() { return {.tabStop = true, .group = false, .focusable = true}; }
NavItem Button() { return {.tabStop = true, .group = true, .focusable = true}; }

// Group box, the radio buttons 222, 221, 223, 224, then OK opening a group of its own.
const std::vector<NavItem> kCorner = {GroupBox(), Radio(), Radio(), Radio(), Radio(), Button()};

TEST(Navigation, TabGoesThroughTheTabStopsAndWraps) {
  struct Case {
    std::optional<size_t> from;
    Direction dir;
    std::optional<size_t> to;
  };
  const Case cases[] = {
      {1, kFwd, 2},
      {4, kFwd, 5},
      {5, kFwd, 1},  // OK wraps to the first radio button
      {1, kBack, 5},
      {5, kBack, 4},
      {2, kBack, 1},
      {0, kFwd, 1},  // from the group box, which takes no focus
      {std::nullopt, kFwd, 1},
      {std::nullopt, kBack, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NextTabItem(kCorner, c.from, c.dir), c.to)
        << (c.from ? static_cast<int>(*c.from) : -1) << (c.dir == kFwd ? " forward" : " back");
  }
}

TEST(Navigation, ArrowsStayInTheGroupAndWrap) {
  struct Case {
    size_t from;
    Direction dir;
    std::optional<size_t> to;
  };
  const Case cases[] = {
      {1, kFwd, 2},  {2, kFwd, 3},  {4, kFwd, 1},  // past 224 back to 222, over the group box
      {1, kBack, 4}, {3, kBack, 2}, {5, kFwd, 5}, {5, kBack, 5},  // OK is alone in its group
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NextGroupItem(kCorner, c.from, c.dir), c.to)
        << c.from << (c.dir == kFwd ? " forward" : " back");
  }
  EXPECT_EQ(GroupRange(kCorner, 3), (std::pair<size_t, size_t>{0, 5}));
  EXPECT_EQ(GroupRange(kCorner, 5), (std::pair<size_t, size_t>{5, 6}));
}

TEST(Navigation, ItemsThatCannotTakeTheFocusArePassedOver) {
  std::vector<NavItem> items = kCorner;
  items[2].focusable = false;  // 221 disabled
  items[5].focusable = false;  // OK hidden
  EXPECT_EQ(NextTabItem(items, 1, kFwd), 3u);
  EXPECT_EQ(NextTabItem(items, 4, kFwd), 1u);
  EXPECT_EQ(NextGroupItem(items, 1, kFwd), 3u);
  EXPECT_EQ(NextGroupItem(items, 3, kBack), 1u);
  EXPECT_EQ(FirstTabItem(items), 1u);

  // Without a group mark on the first item it still opens the group.
  const std::vector<NavItem> unmarked = {Radio(), Radio(), Button()};
  EXPECT_EQ(GroupRange(unmarked, 1), (std::pair<size_t, size_t>{0, 2}));
  EXPECT_EQ(NextGroupItem(unmarked, 1, kFwd), 0u);
}

TEST(Navigation, FirstTabStopOrElseTheFirstThatTakesTheFocus) {
  EXPECT_EQ(FirstTabItem(kCorner), 1u);
  const std::vector<NavItem> noStops = {GroupBox(), {.tabStop = false, .focusable = true}};
  EXPECT_EQ(FirstTabItem(noStops), 1u);
  EXPECT_EQ(NextTabItem(noStops, 1, kFwd), std::nullopt);
  const std::vector<NavItem> statics = {GroupBox(), GroupBox()};
  EXPECT_EQ(FirstTabItem(statics), std::nullopt);
  EXPECT_EQ(FirstTabItem({}), std::nullopt);
  EXPECT_EQ(NextTabItem({}, std::nullopt, kFwd), std::nullopt);
  EXPECT_EQ(NextGroupItem(statics, 0, kFwd), std::nullopt);
}

TEST(Navigation, KeysTheDialogActsOn) {
  constexpr uint16_t kVk = KC_VIRTUALKEY | KC_SCANCODE;
  struct Case {
    uint16_t flags;
    uint16_t vk;
    bool onPushButton;
    KeyAction action;
  };
  const Case cases[] = {
      {kVk, VK_TAB, false, KeyAction::NextTab},
      {kVk | KC_SHIFT, VK_TAB, false, KeyAction::PrevTab},
      {kVk | KC_SHIFT, VK_BACKTAB, false, KeyAction::PrevTab},
      {kVk, VK_DOWN, false, KeyAction::NextInGroup},
      {kVk, VK_RIGHT, false, KeyAction::NextInGroup},
      {kVk, VK_UP, false, KeyAction::PrevInGroup},
      {kVk, VK_LEFT, false, KeyAction::PrevInGroup},
      {kVk, VK_ENTER, false, KeyAction::PressDefault},
      {kVk, VK_NEWLINE, false, KeyAction::PressDefault},
      {kVk, VK_NEWLINE, true, KeyAction::PressFocused},
      {kVk, VK_ESC, false, KeyAction::Cancel},
      {kVk | KC_PREVDOWN, VK_TAB, false, KeyAction::NextTab},  // a held key repeats
      {kVk | KC_KEYUP, VK_ESC, false, KeyAction::None},
      {kVk | KC_ALT, VK_TAB, false, KeyAction::None},
      {kVk, VK_SPACE, false, KeyAction::None},  // the focused button's own key
      {KC_CHAR, 0, false, KeyAction::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ActionForKey({c.flags, c.vk, c.onPushButton}), c.action)
        << std::hex << c.flags << " " << c.vk;
  }
}

}  // namespace
}  // namespace pm::dlg
