// WC_BUTTON: push buttons, check boxes and radio buttons. Input goes through the pure state
// machine of button_logic.h; this file turns messages into its events, acts on its outcome
// (notify the owner, check, uncheck the rest of a radio group) and keeps the state in the
// window's control bytes. Painting is in button_paint.cpp.
#include <vector>

#include "core/internal.h"
#include "ctl/button_logic.h"
#include "ctl/button_paint.h"
#include "ctl/controls.h"
#include "pm/pm.h"

namespace pm::ctl {
namespace {

// Control bytes: [0] check state, [1] tracking bits.
ButtonLook Load(const core::Window& w) {
  ButtonLook s;
  if (w.ctlData.size() < 2) return s;
  s.check = w.ctlData[0];
  const uint8_t b = w.ctlData[1];
  s.track.pointer = b & 1;
  s.track.space = b & 2;
  s.track.doubled = b & 4;
  s.track.hilite = b & 8;
  return s;
}

void Store(core::Window& w, const ButtonLook& s) {
  const ButtonLook old = Load(w);
  w.ctlData.resize(2);
  w.ctlData[0] = static_cast<uint8_t>(s.check);
  w.ctlData[1] = static_cast<uint8_t>((s.track.pointer ? 1 : 0) | (s.track.space ? 2 : 0) |
                                      (s.track.doubled ? 4 : 0) | (s.track.hilite ? 8 : 0));
  if (old.check != s.check || old.track.hilite != s.track.hilite)
    WinInvalidateRect(w.self, nullptr, FALSE);
}

core::Window* Self(HWND hwnd) {
  core::Context* c = core::Ctx();
  return c ? c->windows.Get(hwnd) : nullptr;
}

bool IsRadio(const core::Window& w) {
  const ButtonKind k = KindOfStyle(w.style);
  return w.cls && w.cls->index == 0x0003 && (k == ButtonKind::Radio || k == ButtonKind::AutoRadio);
}

// The siblings of the button's group, itself included, in sibling order.
std::vector<HWND> GroupSiblings(core::Context& c, const core::Window& w) {
  const core::Window* parent = c.Find(w.parent);
  if (!parent) return {w.self};
  std::vector<HWND> kids;
  std::vector<uint8_t> opens;
  size_t me = 0;
  for (HWND h : parent->children) {
    const core::Window* k = c.windows.Get(h);
    if (!k) continue;
    if (h == w.self) me = kids.size();
    kids.push_back(h);
    opens.push_back((k->style & WS_GROUP) ? 1 : 0);
  }
  std::vector<HWND> group;
  const auto [begin, end] = GroupOf(opens, me);
  for (size_t i = begin; i < end; ++i) group.push_back(kids[i]);
  return group;
}

void Notify(core::Context& c, HWND hwnd, ButtonAction action) {
  core::Window* w = c.windows.Get(hwnd);
  if (!w || action == ButtonAction::None) return;
  const ButtonKind kind = KindOfStyle(w->style);
  const HWND owner = w->owner;
  const USHORT id = static_cast<USHORT>(w->id);
  if (kind == ButtonKind::Push) {
    // PM posts a push button's command, so the owner may destroy the button in answer.
    core::Post(c, owner, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
    return;
  }
  ButtonLook look = Load(*w);
  const uint16_t check = CheckAfterClick(kind, look.check);
  if (kind == ButtonKind::AutoRadio) {
    for (HWND h : GroupSiblings(c, *w)) {
      core::Window* sib = c.windows.Get(h);
      if (sib && h != hwnd && IsRadio(*sib)) core::Send(c, h, BM_SETCHECK, MPFROMSHORT(0), nullptr);
    }
  }
  w = c.windows.Get(hwnd);
  if (!w) return;
  look = Load(*w);
  look.check = check;
  Store(*w, look);
  const USHORT code = action == ButtonAction::DoubleClicked ? BN_DBLCLICKED : BN_CLICKED;
  if (owner) core::Send(c, owner, WM_CONTROL, MPFROM2SHORT(id, code), MPFROMLONG(hwnd));
}

// Feeds one event through the state machine and carries out what it asks.
MRESULT Feed(HWND hwnd, ButtonEvent event, bool inside) {
  core::Context* c = core::Ctx();
  core::Window* w = Self(hwnd);
  if (!c || !w) return MRFROMLONG(FALSE);
  ButtonLook look = Load(*w);
  const ButtonStep step = StepButton(look.track, event, inside);
  look.track = step.next;
  Store(*w, look);
  Notify(*c, hwnd, step.action);
  return MRFROMLONG(TRUE);
}

bool Inside(const core::Window& w, MPARAM mp1) {
  const auto x = static_cast<SHORT>(SHORT1FROMMP(mp1));
  const auto y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  return x >= 0 && y >= 0 && x < w.rect.cx && y < w.rect.cy;
}

MRESULT OnPress(HWND hwnd, MPARAM mp1, ButtonEvent event) {
  core::Window* w = Self(hwnd);
  if (!w) return nullptr;
  if (!(w->style & BS_NOPOINTERFOCUS)) WinSetFocus(HWND_DESKTOP, hwnd);
  w = Self(hwnd);
  if (!w) return nullptr;
  return Feed(hwnd, event, Inside(*w, mp1));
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
  core::Window* w = Self(hwnd);
  if (!w) return nullptr;
  ButtonLook look = Load(*w);
  const uint16_t before = look.check;
  look.check = static_cast<uint16_t>(SHORT1FROMMP(mp1) > 2 ? 1 : SHORT1FROMMP(mp1));
  Store(*w, look);
  return MRFROMSHORT(before);
}

MRESULT OnQueryCheckIndex(HWND hwnd) {
  core::Context* c = core::Ctx();
  core::Window* w = Self(hwnd);
  if (!c || !w) return MRFROMSHORT(static_cast<USHORT>(-1));
  SHORT index = 0;
  for (HWND h : GroupSiblings(*c, *w)) {
    const core::Window* sib = c->windows.Get(h);
    if (!sib || !IsRadio(*sib)) continue;
    if (Load(*sib).check) return MRFROMSHORT(index);
    ++index;
  }
  return MRFROMSHORT(static_cast<USHORT>(-1));
}

MRESULT OnSetHilite(HWND hwnd, MPARAM mp1) {
  core::Window* w = Self(hwnd);
  if (!w) return nullptr;
  ButtonLook look = Load(*w);
  const bool before = look.track.hilite;
  look.track.hilite = SHORT1FROMMP(mp1) != 0;
  Store(*w, look);
  return MRFROMLONG(before ? TRUE : FALSE);
}

MRESULT OnSetDefault(HWND hwnd, MPARAM mp1) {
  core::Window* w = Self(hwnd);
  if (!w) return MRFROMLONG(FALSE);
  if (SHORT1FROMMP(mp1)) {
    w->style |= BS_DEFAULT;
  } else {
    w->style &= ~static_cast<ULONG>(BS_DEFAULT);
  }
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return MRFROMLONG(TRUE);
}

}  // namespace

MRESULT PassKeyToOwner(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  core::Window* w = Self(hwnd);
  if (!w || !w->owner || w->owner == hwnd) return MRFROMLONG(FALSE);
  return WinSendMsg(w->owner, WM_CHAR, mp1, mp2);
}

MRESULT ButtonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      if (core::Window* w = Self(hwnd)) w->ctlData.assign(2, 0);
      return nullptr;
    case WM_PAINT:
      PaintButton(hwnd);
      return nullptr;
    case WM_BUTTON1DOWN:
      return OnPress(hwnd, mp1, ButtonEvent::Press);
    case WM_BUTTON1DBLCLK:
      return OnPress(hwnd, mp1, ButtonEvent::DoublePress);
    case WM_BUTTON1UP:
      if (core::Window* w = Self(hwnd)) return Feed(hwnd, ButtonEvent::Release, Inside(*w, mp1));
      return nullptr;
    case WM_MOUSEMOVE:
      if (core::Window* w = Self(hwnd); w && Load(*w).track.pointer)
        Feed(hwnd, ButtonEvent::Move, Inside(*w, mp1));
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
      if (core::Context* c = core::Ctx()) Notify(*c, hwnd, ButtonAction::Clicked);
      return nullptr;
    case BM_QUERYCHECK:
      if (core::Window* w = Self(hwnd)) return MRFROMSHORT(Load(*w).check);
      return nullptr;
    case BM_SETCHECK:
      return OnSetCheck(hwnd, mp1);
    case BM_QUERYCHECKINDEX:
      return OnQueryCheckIndex(hwnd);
    case BM_QUERYHILITE:
      if (core::Window* w = Self(hwnd)) return MRFROMLONG(Load(*w).track.hilite ? TRUE : FALSE);
      return nullptr;
    case BM_SETHILITE:
      return OnSetHilite(hwnd, mp1);
    case BM_SETDEFAULT:
      return OnSetDefault(hwnd, mp1);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm::ctl
