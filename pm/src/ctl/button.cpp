// SPDX-License-Identifier: MIT
// WC_BUTTON: push buttons, check boxes and radio buttons. Input goes through the pure state
// machine of button_logic.h; this file turns messages into its events, acts on its outcome
// (notify the owner, check, uncheck the rest of a radio group) and keeps the state, a
// ButtonState, in the window words. Painting is in button_paint.cpp.
#include <vector>

#include "button_logic.h"
#include "button_paint.h"
#include "controls.h"
#include "kit/kit.h"

namespace pm::ctl {
namespace {

ButtonState* Self(HWND hwnd) { return kit::State<ButtonState>(hwnd); }

ULONG StyleOf(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE); }

// Stores the new state and repaints when what it shows changed.
void Store(HWND hwnd, ButtonState& state, const ButtonState& next) {
  const bool repaint = state.check != next.check || state.track.hilite != next.track.hilite;
  state = next;
  if (repaint) WinInvalidateRect(hwnd, nullptr, FALSE);
}

bool IsRadio(HWND hwnd) {
  const ULONG code = LONGFROMMR(WinSendMsg(hwnd, WM_QUERYDLGCODE, nullptr, nullptr));
  return code & DLGC_RADIOBUTTON;
}

// The siblings of the button's group, itself included, in sibling order (bottom of the
// z-order, the first created, first).
std::vector<HWND> GroupSiblings(HWND hwnd) {
  const HWND parent = WinQueryWindow(hwnd, QW_PARENT);
  std::vector<HWND> kids;
  std::vector<uint8_t> opens;
  size_t me = 0;
  for (HWND h = WinQueryWindow(parent, QW_BOTTOM); h; h = WinQueryWindow(h, QW_PREV)) {
    if (h == hwnd) me = kids.size();
    kids.push_back(h);
    opens.push_back((StyleOf(h) & WS_GROUP) ? 1 : 0);
  }
  if (kids.empty()) return {hwnd};
  std::vector<HWND> group;
  const auto [begin, end] = GroupOf(opens, me);
  for (size_t i = begin; i < end; ++i) group.push_back(kids[i]);
  return group;
}

void Notify(HWND hwnd, ButtonAction action) {
  ButtonState* state = Self(hwnd);
  if (!state || action == ButtonAction::None) return;
  const ButtonKind kind = KindOfStyle(StyleOf(hwnd));
  const HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  const USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
  if (kind == ButtonKind::Push) {
    // PM posts a push button's command, so the owner may destroy the button in answer.
    WinPostMsg(owner, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
    return;
  }
  const uint16_t check = CheckAfterClick(kind, state->check);
  if (kind == ButtonKind::AutoRadio) {
    for (HWND h : GroupSiblings(hwnd))
      if (h != hwnd && IsRadio(h)) WinSendMsg(h, BM_SETCHECK, MPFROMSHORT(0), nullptr);
  }
  state = Self(hwnd);  // the siblings' answers may have destroyed it
  if (!state) return;
  ButtonState next = *state;
  next.check = check;
  Store(hwnd, *state, next);
  const USHORT code = action == ButtonAction::DoubleClicked ? BN_DBLCLICKED : BN_CLICKED;
  if (owner) WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(id, code), MPFROMLONG(hwnd));
}

// Feeds one event through the state machine and carries out what it asks.
MRESULT Feed(HWND hwnd, ButtonEvent event, bool inside) {
  ButtonState* state = Self(hwnd);
  if (!state) return MRFROMLONG(FALSE);
  const ButtonStep step = StepButton(state->track, event, inside);
  ButtonState next = *state;
  next.track = step.next;
  Store(hwnd, *state, next);
  Notify(hwnd, step.action);
  return MRFROMLONG(TRUE);
}

bool Inside(HWND hwnd, MPARAM mp1) {
  const auto x = static_cast<SHORT>(SHORT1FROMMP(mp1));
  const auto y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  return kit::Bounds(hwnd).Contains(x, y);
}

MRESULT OnPress(HWND hwnd, MPARAM mp1, ButtonEvent event) {
  if (!(StyleOf(hwnd) & BS_NOPOINTERFOCUS)) WinSetFocus(HWND_DESKTOP, hwnd);
  if (!Self(hwnd)) return nullptr;
  return Feed(hwnd, event, Inside(hwnd, mp1));
}

MRESULT OnChar(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  const USHORT fs = SHORT1FROMMP(mp1);
  const USHORT vk = SHORT2FROMMP(mp2);
  const bool space = (fs & KC_VIRTUALKEY) ? vk == VK_SPACE : SHORT1FROMMP(mp2) == ' ';
  if (!space || (fs & (KC_CTRL | KC_ALT))) return PassKeyToOwner(hwnd, mp1, mp2);
  if (fs & KC_KEYUP) return Feed(hwnd, ButtonEvent::SpaceUp, true);
  if (fs & KC_PREVDOWN) return MRFROMLONG(TRUE);
  return Feed(hwnd, ButtonEvent::SpaceDown, true);
}

MRESULT OnSetCheck(HWND hwnd, MPARAM mp1) {
  ButtonState* state = Self(hwnd);
  if (!state) return nullptr;
  const uint16_t before = state->check;
  ButtonState next = *state;
  next.check = static_cast<uint16_t>(SHORT1FROMMP(mp1) > 2 ? 1 : SHORT1FROMMP(mp1));
  Store(hwnd, *state, next);
  return MRFROMSHORT(before);
}

MRESULT OnQueryCheckIndex(HWND hwnd) {
  SHORT index = 0;
  for (HWND h : GroupSiblings(hwnd)) {
    if (!IsRadio(h)) continue;
    if (SHORT1FROMMR(WinSendMsg(h, BM_QUERYCHECK, nullptr, nullptr))) return MRFROMSHORT(index);
    ++index;
  }
  return MRFROMSHORT(static_cast<USHORT>(-1));
}

MRESULT OnSetHilite(HWND hwnd, MPARAM mp1) {
  ButtonState* state = Self(hwnd);
  if (!state) return nullptr;
  const bool before = state->track.hilite;
  ButtonState next = *state;
  next.track.hilite = SHORT1FROMMP(mp1) != 0;
  Store(hwnd, *state, next);
  return MRFROMLONG(before ? TRUE : FALSE);
}

MRESULT OnSetDefault(HWND hwnd, MPARAM mp1) {
  if (!Self(hwnd)) return MRFROMLONG(FALSE);
  WinSetWindowBits(hwnd, QWL_STYLE, SHORT1FROMMP(mp1) ? BS_DEFAULT : 0, BS_DEFAULT);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return MRFROMLONG(TRUE);
}

// What the dialog manager asks: the kind of button, and whether it is the default one.
MRESULT OnQueryDlgCode(HWND hwnd) {
  const ULONG style = StyleOf(hwnd);
  switch (KindOfStyle(style)) {
    case ButtonKind::Push:
      return MRFROMLONG(DLGC_BUTTON | DLGC_PUSHBUTTON | ((style & BS_DEFAULT) ? DLGC_DEFAULT : 0));
    case ButtonKind::Radio:
    case ButtonKind::AutoRadio:
      return MRFROMLONG(DLGC_BUTTON | DLGC_RADIOBUTTON);
    case ButtonKind::Check:
    case ButtonKind::AutoCheck:
      return MRFROMLONG(DLGC_BUTTON | DLGC_CHECKBOX);
    default:
      return MRFROMLONG(DLGC_BUTTON);
  }
}

}  // namespace

MRESULT PassKeyToOwner(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  const HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner || owner == hwnd) return MRFROMLONG(FALSE);
  return WinSendMsg(owner, WM_CHAR, mp1, mp2);
}

MRESULT ButtonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      // Refuse creation when the class reserved no room for the state.
      return MRFROMLONG(kit::NewState<ButtonState>(hwnd) ? FALSE : TRUE);
    case WM_DESTROY:
      kit::FreeState<ButtonState>(hwnd);
      return nullptr;
    case WM_PAINT:
      if (const ButtonState* state = Self(hwnd)) PaintButton(hwnd, *state);
      return nullptr;
    case WM_BUTTON1DOWN:
      return OnPress(hwnd, mp1, ButtonEvent::Press);
    case WM_BUTTON1DBLCLK:
      return OnPress(hwnd, mp1, ButtonEvent::DoublePress);
    case WM_BUTTON1UP:
      return Feed(hwnd, ButtonEvent::Release, Inside(hwnd, mp1));
    case WM_MOUSEMOVE:
      if (const ButtonState* state = Self(hwnd); state && state->track.pointer)
        Feed(hwnd, ButtonEvent::Move, Inside(hwnd, mp1));
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_CHAR:
      return OnChar(hwnd, mp1, mp2);
    case WM_SETFOCUS:
      if (!SHORT1FROMMP(mp2)) Feed(hwnd, ButtonEvent::Cancel, false);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case WM_ENABLE:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case BM_CLICK:
      Notify(hwnd, ButtonAction::Clicked);
      return nullptr;
    case BM_QUERYCHECK:
      if (const ButtonState* state = Self(hwnd)) return MRFROMSHORT(state->check);
      return nullptr;
    case BM_SETCHECK:
      return OnSetCheck(hwnd, mp1);
    case BM_QUERYCHECKINDEX:
      return OnQueryCheckIndex(hwnd);
    case BM_QUERYHILITE:
      if (const ButtonState* state = Self(hwnd)) return MRFROMLONG(state->track.hilite);
      return nullptr;
    case BM_SETHILITE:
      return OnSetHilite(hwnd, mp1);
    case BM_SETDEFAULT:
      return OnSetDefault(hwnd, mp1);
    case WM_QUERYDLGCODE:
      return OnQueryDlgCode(hwnd);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm::ctl
