// SPDX-License-Identifier: MIT
// The button state machine, check changes and radio groups as tables of cases.
#include <gtest/gtest.h>

#include <vector>

#include "ctl/button_logic.h"
#include "ctl/static_image.h"

namespace {

using pm::ctl::ButtonAction;
using pm::ctl::ButtonEvent;
using pm::ctl::ButtonKind;
using pm::ctl::ButtonTrack;
using pm::ctl::StepButton;

// Runs the button and static helpers as plain functions on values, with no window or session.
// StepButton takes a track, an event and whether the pointer is inside, and returns the next track
// with an action and the capture changes; the constants here are the tracks the table steps
// between. The other tests cover check values, style kinds, group limits and the resource id in a
// static's text.
constexpr ButtonTrack kIdle{};
// The flags read in order: pointer held, space held, double press, shown pressed. The last one
// drops while a held pointer is outside, which is the difference to kPressedOut.
constexpr ButtonTrack kPressed{true, false, false, true};
constexpr ButtonTrack kPressedOut{true, false, false, false};
constexpr ButtonTrack kDoubled{true, false, true, true};
constexpr ButtonTrack kSpace{false, true, false, true};

struct Case {
  const char* name;
  ButtonTrack now;
  ButtonEvent event;
  bool inside;
  ButtonTrack next;
  ButtonAction action;
  bool capture;
  bool release;
};

TEST(ButtonLogic, EventsMoveTheStateAsTheTableSays) {
  // capture is wanted where a pointer press begins and release where one ends, by button or by
  // cancel; space takes no capture and gives none back. Where the pointer is at the release
  // decides the click: kPressedOut released inside still clicks, with no Move in between.
  const Case cases[] = {
      {"press inside arms and captures", kIdle, ButtonEvent::Press, true, kPressed,
       ButtonAction::None, true, false},
      {"press outside does nothing", kIdle, ButtonEvent::Press, false, kIdle, ButtonAction::None,
       false, false},
      {"release inside clicks", kPressed, ButtonEvent::Release, true, kIdle, ButtonAction::Clicked,
       false, true},
      {"release outside only lets go", kPressedOut, ButtonEvent::Release, false, kIdle,
       ButtonAction::None, false, true},
      {"moving out lifts the button", kPressed, ButtonEvent::Move, false, kPressedOut,
       ButtonAction::None, false, false},
      {"moving back presses it again", kPressedOut, ButtonEvent::Move, true, kPressed,
       ButtonAction::None, false, false},
      {"out and back in still clicks", kPressedOut, ButtonEvent::Release, true, kIdle,
       ButtonAction::Clicked, false, true},
      {"a move without a press is nothing", kIdle, ButtonEvent::Move, true, kIdle,
       ButtonAction::None, false, false},
      {"a release without a press is nothing", kIdle, ButtonEvent::Release, true, kIdle,
       ButtonAction::None, false, false},
      {"double press then release double-clicks", kIdle, ButtonEvent::DoublePress, true, kDoubled,
       ButtonAction::None, true, false},
      {"release of a double press", kDoubled, ButtonEvent::Release, true, kIdle,
       ButtonAction::DoubleClicked, false, true},
      {"cancel drops the press and the capture", kPressed, ButtonEvent::Cancel, false, kIdle,
       ButtonAction::None, false, true},
      {"space down arms", kIdle, ButtonEvent::SpaceDown, true, kSpace, ButtonAction::None, false,
       false},
      {"space up clicks", kSpace, ButtonEvent::SpaceUp, true, kIdle, ButtonAction::Clicked, false,
       false},
      {"space up alone is nothing", kIdle, ButtonEvent::SpaceUp, true, kIdle, ButtonAction::None,
       false, false},
      {"space during a pointer press is ignored", kPressed, ButtonEvent::SpaceDown, true, kPressed,
       ButtonAction::None, false, false},
      {"a press during space is ignored", kSpace, ButtonEvent::Press, true, kSpace,
       ButtonAction::None, false, false},
      {"focus loss cancels space", kSpace, ButtonEvent::Cancel, false, kIdle, ButtonAction::None,
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto step = StepButton(c.now, c.event, c.inside);
    EXPECT_EQ(step.next, c.next);
    EXPECT_EQ(step.action, c.action);
    EXPECT_EQ(step.capture, c.capture);
    EXPECT_EQ(step.release, c.release);
  }
}

TEST(ButtonLogic, ClicksChangeOnlyAutomaticButtons) {
  struct {
    ButtonKind kind;
    uint16_t before, after;
  } cases[] = {
      {ButtonKind::AutoCheck, 0, 1}, {ButtonKind::AutoCheck, 1, 0}, {ButtonKind::AutoRadio, 0, 1},
      {ButtonKind::AutoRadio, 1, 1}, {ButtonKind::Check, 0, 0},     {ButtonKind::Radio, 0, 0},
      {ButtonKind::Push, 0, 0},
  };
  // An automatic check box flips, 0 to 1 and back, while an automatic radio button stays at 1 when
  // clicked again; the other kinds keep their value.
  for (const auto& c : cases) {
    EXPECT_EQ(pm::ctl::CheckAfterClick(c.kind, c.before), c.after)
        << static_cast<int>(c.kind) << " from " << c.before;
  }
  EXPECT_EQ(pm::ctl::KindOfStyle(0x80030400), ButtonKind::Push);  // with BS_DEFAULT, WS_GROUP
  // The kind sits in the low bits: 4 here, 0 above, whatever the high style bits say.
  EXPECT_EQ(pm::ctl::KindOfStyle(0x80020004), ButtonKind::AutoRadio);
}

TEST(ButtonLogic, GroupsRunFromOneGroupStyleToTheNext) {
  // Group box (group), four radio buttons, OK (group): the Activation Corner dialog.
  const std::vector<uint8_t> corner{1, 0, 0, 0, 0, 1};
  using Range = std::pair<size_t, size_t>;
  // Ranges are half open. From index 2 the search goes back to the 1 at 0 and on to the 1 at 5,
  // which opens the next group.
  EXPECT_EQ(pm::ctl::GroupOf(corner, 2), (Range{0, 5}));
  EXPECT_EQ(pm::ctl::GroupOf(corner, 4), (Range{0, 5}));
  EXPECT_EQ(pm::ctl::GroupOf(corner, 5), (Range{5, 6}));
  // No group style before: the first sibling opens the group.
  const std::vector<uint8_t> loose{0, 0, 1, 0};
  EXPECT_EQ(pm::ctl::GroupOf(loose, 1), (Range{0, 2}));
  EXPECT_EQ(pm::ctl::GroupOf(loose, 3), (Range{2, 4}));
  // An index past the four siblings gives an empty range at that index.
  EXPECT_EQ(pm::ctl::GroupOf(loose, 9), (Range{9, 9}));
}

TEST(StaticImage, TheTextNamesTheResource) {
  using pm::ctl::ResourceIdOf;
  EXPECT_EQ(ResourceIdOf("#204"), 204);
  EXPECT_EQ(ResourceIdOf("#65535"), 65535);
  // The length is given because a plain C string would end at the zero byte. After 0xFF comes the
  // low byte, then the high one: CC 00 is 204.
  EXPECT_EQ(ResourceIdOf(std::string_view("\xFF\xCC\x00", 3)), 204);
  EXPECT_EQ(ResourceIdOf("\xFF\xCC"), 204);  // the NUL high byte ended the window text
  EXPECT_EQ(ResourceIdOf("\xFF\x01\x02"), 0x0201);
  for (const char* bad : {"", "#", "#65536", "#12a", "204", "\xFF", "# 1"}) {
    EXPECT_FALSE(ResourceIdOf(bad).has_value()) << bad;
  }
}

}  // namespace
