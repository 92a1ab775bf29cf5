// SPDX-License-Identifier: MIT
// Button input as a state machine: a press inside arms the button and takes the capture;
// moving out and back toggles the pressed look; the release clicks only inside. The space bar
// does the same from the keyboard, clicking on its release.
#include "button_logic.h"

namespace pm::ctl {

ButtonKind KindOfStyle(uint32_t style) {
  switch (style & 0x000F) {
    case 0:
      return ButtonKind::Push;
    case 1:
      return ButtonKind::Check;
    case 2:
      return ButtonKind::AutoCheck;
    case 3:
      return ButtonKind::Radio;
    case 4:
      return ButtonKind::AutoRadio;
    default:
      return ButtonKind::Other;
  }
}

ButtonStep StepButton(const ButtonTrack& now, ButtonEvent event, bool inside) {
  ButtonStep s;
  s.next = now;
  ButtonTrack& t = s.next;
  switch (event) {
    case ButtonEvent::Press:
    case ButtonEvent::DoublePress:
      if (!inside || t.space) break;
      t.pointer = true;
      t.doubled = event == ButtonEvent::DoublePress;
      t.hilite = true;
      s.capture = !now.pointer;
      break;
    case ButtonEvent::Move:
      if (t.pointer) t.hilite = inside;
      break;
    case ButtonEvent::Release:
      if (!t.pointer) break;
      if (inside) s.action = t.doubled ? ButtonAction::DoubleClicked : ButtonAction::Clicked;
      t = {};
      s.release = true;
      break;
    case ButtonEvent::Cancel:
      s.release = t.pointer;
      t = {};
      break;
    case ButtonEvent::SpaceDown:
      if (t.pointer || t.space) break;
      t.space = true;
      t.hilite = true;
      break;
    case ButtonEvent::SpaceUp:
      if (!t.space) break;
      s.action = ButtonAction::Clicked;
      t = {};
      break;
  }
  return s;
}

uint16_t CheckAfterClick(ButtonKind kind, uint16_t check) {
  switch (kind) {
    case ButtonKind::AutoCheck:
      return check ? 0 : 1;
    case ButtonKind::AutoRadio:
      return 1;
    default:
      return check;
  }
}

std::pair<size_t, size_t> GroupOf(std::span<const uint8_t> opensGroup, size_t index) {
  if (index >= opensGroup.size()) return {index, index};
  size_t begin = index;
  while (begin > 0 && !opensGroup[begin]) --begin;
  size_t end = index + 1;
  while (end < opensGroup.size() && !opensGroup[end]) ++end;
  return {begin, end};
}

}  // namespace pm::ctl
