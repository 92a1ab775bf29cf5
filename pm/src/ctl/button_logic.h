// SPDX-License-Identifier: MIT
// What a button does with pointer and keyboard input, as pure functions over a small state:
// the button window procedure feeds events in and acts on the outcome; painting is elsewhere.
#pragma once

#include <cstdint>
#include <span>
#include <utility>

namespace pm::ctl {

enum class ButtonKind : uint8_t { Push, Check, AutoCheck, Radio, AutoRadio, Other };

// BS_PRIMARYSTYLES of a button style to its kind.
ButtonKind KindOfStyle(uint32_t style);

enum class ButtonEvent : uint8_t {
  Press,        // pointer button 1 down
  DoublePress,  // pointer button 1 double click (a press too)
  Move,         // pointer moved while over or captured by the button
  Release,      // pointer button 1 up
  Cancel,       // the press ended elsewhere: capture or focus lost, button 1 found up
  SpaceDown,
  SpaceUp,
};

struct ButtonTrack {
  bool pointer = false;  // tracking a press of pointer button 1 (capture held)
  bool space = false;    // tracking a press of the space bar
  bool doubled = false;  // the tracked press was a double click
  bool hilite = false;   // drawn pressed
  bool operator==(const ButtonTrack&) const = default;
};

enum class ButtonAction : uint8_t { None, Clicked, DoubleClicked };

struct ButtonStep {
  ButtonTrack next;
  ButtonAction action = ButtonAction::None;
  bool capture = false;  // take the pointer capture
  bool release = false;  // give it back
};

// `inside`: the event's pointer position lies in the button (ignored for keys).
ButtonStep StepButton(const ButtonTrack& now, ButtonEvent event, bool inside);

// Check state after a click: automatic check boxes toggle, automatic radio buttons turn on, the
// others keep theirs (their owner decides).
uint16_t CheckAfterClick(ButtonKind kind, uint16_t check);

// The group of sibling `index`: from the nearest sibling at or before it that opens a group
// (WS_GROUP) up to the next one that does; the first sibling opens a group in any case.
// `opensGroup` holds, for every sibling in order, nonzero when it opens a group. Returns [begin,
// end).
std::pair<size_t, size_t> GroupOf(std::span<const uint8_t> opensGroup, size_t index);

}  // namespace pm::ctl
