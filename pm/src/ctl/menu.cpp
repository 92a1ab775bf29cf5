// SPDX-License-Identifier: MIT
// WC_MENU: the menu bar (MS_ACTIONBAR) and its pull-downs. The items come from the menu
// template in the control data; every MIS_SUBMENU item gets its pull-down, a top-level WC_MENU
// window owned by the bar. The bar runs menu mode: it takes the focus and the pointer capture,
// feeds keys and pointer messages through the navigation of menu_logic.h, and carries out what
// comes back: pull-downs shown and hidden, highlights, its owner's notifications (WM_INITMENU,
// WM_MENUSELECT, WM_MENUEND) and the command it posts. Each window keeps a MenuState in its
// window words; painting is in menu_paint.cpp, the layouts in menu_layout.cpp.
#include <algorithm>
#include <cstring>

#include "controls.h"
#include "kit/kit.h"
#include "menu_logic.h"
#include "menu_paint.h"
#include "menu_state.h"

namespace pm::ctl {
namespace {

using Where = MenuHit::Where;

MenuState* Self(HWND hwnd) { return kit::State<MenuState>(hwnd); }
HWND OwnerOf(HWND hwnd) { return WinQueryWindow(hwnd, QW_OWNER); }

// The state of a window that may be no menu at all (an owner): asked first what it is.
MenuState* MenuOf(HWND hwnd) {
  if (!hwnd || !(LONGFROMMR(WinSendMsg(hwnd, WM_QUERYDLGCODE, nullptr, nullptr)) & DLGC_MENU))
    return nullptr;
  return Self(hwnd);
}
USHORT IdOf(HWND hwnd) { return WinQueryWindowUShort(hwnd, QWS_ID); }

// ---- Building ---------------------------------------------------------------------------

uint32_t TemplateLength(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void DestroyPullDowns(MenuState& s) {
  std::vector<HWND> pullDowns;
  for (MenuItemState& item : s.items) {
    if (item.submenu) pullDowns.push_back(item.submenu);
    item.submenu = NULLHANDLE;
  }
  for (HWND h : pullDowns) WinDestroyWindow(h);
}

// A refused WM_CREATE gets no WM_DESTROY: undo here what was made.
MRESULT Refuse(HWND hwnd) {
  if (MenuState* s = Self(hwnd)) DestroyPullDowns(*s);
  kit::FreeState<MenuState>(hwnd);
  return MRFROMLONG(TRUE);
}

MRESULT Create(HWND hwnd, PVOID ctlData) {
  MenuState* s = kit::NewState<MenuState>(hwnd);
  if (!s) return MRFROMLONG(TRUE);
  s->bar = (WinQueryWindowULong(hwnd, QWL_STYLE) & MS_ACTIONBAR) != 0;
  if (ctlData) {
    // The template's length word must fit in the data, and the template in what it holds.
    const auto* p = static_cast<const uint8_t*>(ctlData);
    const std::optional<size_t> held = kit::ControlDataBytes(hwnd);
    if (held && *held < 4) return Refuse(hwnd);
    const uint32_t cb = TemplateLength(p);
    if (held && cb > *held) return Refuse(hwnd);
    const auto entries = EntriesOf({p, cb});
    if (!entries) return Refuse(hwnd);
    for (const MenuEntry& e : *entries) {
      MenuItemState item{e.style, static_cast<USHORT>(e.attribute & ~MIA_HILITED), e.id, e.text,
                         NULLHANDLE};
      if (!e.submenu.empty()) {
        item.submenu = kit::CreateWindowWithData(HWND_DESKTOP, WC_MENU, nullptr, 0, 0, 0, 0, 0,
                                                 hwnd, HWND_TOP, e.id, e.submenu, nullptr);
        if (!item.submenu) return Refuse(hwnd);
      }
      s->items.push_back(std::move(item));
    }
  }
  if (s->bar) {
    // As high as a line of its font; the frame gives it its width.
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, r.xRight, BarLayoutOf(hwnd, *s).height, SWP_SIZE);
  }
  return nullptr;
}

void Destroy(HWND hwnd) {
  MenuState* s = Self(hwnd);
  if (!s) return;
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  DestroyPullDowns(*s);
  kit::FreeState<MenuState>(hwnd);
}

// ---- Finding items ----------------------------------------------------------------------

struct Found {
  HWND menu = NULLHANDLE;
  MenuState* state = nullptr;
  int index = -1;
  MenuItemState& item() const { return state->items[static_cast<size_t>(index)]; }
  explicit operator bool() const { return state != nullptr; }
};

// The item `id` in this menu or, with `deep`, in its pull-downs too.
Found FindItem(HWND hwnd, USHORT id, bool deep) {
  MenuState* s = Self(hwnd);
  if (!s) return {};
  for (size_t i = 0; i < s->items.size(); ++i)
    if (s->items[i].id == id) return {hwnd, s, static_cast<int>(i)};
  if (!deep) return {};
  for (const MenuItemState& item : s->items) {
    if (!item.submenu) continue;
    if (Found f = FindItem(item.submenu, id, true)) return f;
  }
  return {};
}

Found FindFromMp1(HWND hwnd, MPARAM mp1) {
  return FindItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
}

USHORT AttributesOf(const Found& f) {
  USHORT a = f.item().attribute;
  if (f.state->hilite == f.index) a |= MIA_HILITED;
  return a;
}

// ---- Menu mode --------------------------------------------------------------------------

MenuShape ShapeOf(const MenuState& s) {
  MenuShape shape;
  for (const MenuItemState& item : s.items) {
    BarItemShape b;
    b.selectable = Selectable(item.style, item.attribute);
    if (const MenuState* pd = item.submenu ? Self(item.submenu) : nullptr) {
      b.pullDown = true;
      for (const MenuItemState& sub : pd->items)
        b.items.push_back(Selectable(sub.style, sub.attribute));
    }
    shape.push_back(std::move(b));
  }
  return shape;
}

HWND PullDownOf(const MenuState& s, const MenuNav& nav) {
  if (nav.mode != MenuMode::Open || nav.bar < 0 || nav.bar >= static_cast<int>(s.items.size()))
    return NULLHANDLE;
  return s.items[static_cast<size_t>(nav.bar)].submenu;
}

MRESULT Tell(HWND bar, ULONG msg, USHORT id, USHORT flag, HWND menu) {
  return WinSendMsg(OwnerOf(bar), msg, MPFROM2SHORT(id, flag), MPFROMLONG(menu));
}

void SetHilite(HWND menu, int index) {
  MenuState* s = Self(menu);
  if (!s || s->hilite == index) return;
  s->hilite = index;
  WinInvalidateRect(menu, nullptr, FALSE);
}

// Sizes the pull-down of bar item `index` and shows it under its title.
void ShowPullDown(HWND bar, const MenuState& s, int index) {
  const HWND pd = s.items[static_cast<size_t>(index)].submenu;
  MenuState* ps = Self(pd);
  const BarLayout bar_layout = BarLayoutOf(bar, s);
  if (!ps || index >= static_cast<int>(bar_layout.items.size())) return;
  const kit::Box title = bar_layout.items[static_cast<size_t>(index)];
  ps->minWidth = title.cx;
  const PullDownLayout layout = PullDownLayoutOf(pd, *ps);
  POINTL corner{title.x, title.y};
  WinMapWindowPoints(bar, HWND_DESKTOP, &corner, 1);
  RECTL screen;
  WinQueryWindowRect(HWND_DESKTOP, &screen);
  const POINTL at = PlacePullDown({corner.x, corner.y, title.cx, title.cy}, layout.cx, layout.cy,
                                  screen.xRight, screen.yTop);
  WinSetWindowPos(pd, HWND_TOP, at.x, at.y, layout.cx, layout.cy,
                  SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW);
  WinInvalidateRect(pd, nullptr, FALSE);
}

void RestoreFocus(HWND bar, HWND before) {
  if (before && before != bar && WinSetFocus(HWND_DESKTOP, before)) return;
  const HWND owner = OwnerOf(bar);
  const HWND client = WinWindowFromID(owner, FID_CLIENT);
  WinSetFocus(HWND_DESKTOP, client ? client : owner);
}

// Moves menu mode from where it stands to `next`: into it (focus, capture), pull-downs hidden
// and shown, highlights, the owner told of each new selection, and out of it again. The owner
// may act on what it is told, so the state is read again after every message to it.
void Apply(HWND bar, const MenuNav& next) {
  MenuState* s = Self(bar);
  if (!s) return;
  const MenuNav old = s->nav;
  s->nav = next;
  const bool entering = old.mode == MenuMode::Off && next.mode != MenuMode::Off;
  const bool leaving = old.mode != MenuMode::Off && next.mode == MenuMode::Off;
  if (entering) {
    s->focusBefore = WinQueryFocus(HWND_DESKTOP);
    WinQueryPointerPos(HWND_DESKTOP, &s->pointerSeen);
    WinSetCapture(HWND_DESKTOP, bar);
    WinSetFocus(HWND_DESKTOP, bar);
    Tell(bar, WM_INITMENU, IdOf(bar), 0, bar);
    if (!(s = Self(bar))) return;
  }
  const HWND oldPd = PullDownOf(*s, old);
  const HWND newPd = PullDownOf(*s, s->nav);
  if (oldPd && oldPd != newPd) {
    SetHilite(oldPd, -1);
    WinShowWindow(oldPd, FALSE);
    Tell(bar, WM_MENUEND, IdOf(oldPd), 0, oldPd);
    if (!(s = Self(bar))) return;
  }
  if (newPd && newPd != oldPd) {
    // Before it shows, so the owner can still change its items.
    Tell(bar, WM_INITMENU, IdOf(newPd), 0, newPd);
    if (!(s = Self(bar))) return;
    if (PullDownOf(*s, s->nav) == newPd) ShowPullDown(bar, *s, s->nav.bar);
  }
  const MenuNav now = s->nav;
  SetHilite(bar, now.mode == MenuMode::Off ? -1 : now.bar);
  if (newPd) SetHilite(newPd, now.item);
  if (now.mode != MenuMode::Off && (old.mode == MenuMode::Off || old.bar != now.bar)) {
    Tell(bar, WM_MENUSELECT, s->items[static_cast<size_t>(now.bar)].id, FALSE, bar);
    if (!(s = Self(bar))) return;
  }
  if (newPd && now.item >= 0 && (newPd != oldPd || old.item != now.item)) {
    if (const MenuState* ps = Self(newPd); ps && now.item < static_cast<int>(ps->items.size()))
      Tell(bar, WM_MENUSELECT, ps->items[static_cast<size_t>(now.item)].id, FALSE, newPd);
    if (!(s = Self(bar))) return;
  }
  if (leaving) {
    const HWND before = s->focusBefore;
    s->focusBefore = NULLHANDLE;
    if (WinQueryCapture(HWND_DESKTOP) == bar) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    if (WinQueryFocus(HWND_DESKTOP) == bar) RestoreFocus(bar, before);
    Tell(bar, WM_MENUEND, IdOf(bar), 0, bar);
  }
}

// The owner confirms the choice with its answer to WM_MENUSELECT; then the menu ends and the
// command goes to the owner, posted, so that it runs once the menu is gone.
bool Choose(HWND bar, MenuChoice choice, bool pointer) {
  MenuState* s = Self(bar);
  if (!s || choice.bar < 0 || choice.bar >= static_cast<int>(s->items.size())) return false;
  HWND holder = bar;
  const MenuItemState* item = &s->items[static_cast<size_t>(choice.bar)];
  if (choice.item >= 0) {
    holder = item->submenu;
    const MenuState* ps = Self(holder);
    if (!ps || choice.item >= static_cast<int>(ps->items.size())) return false;
    item = &ps->items[static_cast<size_t>(choice.item)];
  }
  const USHORT id = item->id;
  const USHORT style = item->style;
  const bool dismiss = !(item->attribute & MIA_NODISMISS);
  const HWND owner = OwnerOf(bar);
  if (!Tell(bar, WM_MENUSELECT, id, TRUE, holder)) return false;
  if (dismiss) Apply(bar, MenuNav{});
  const ULONG msg = (style & MIS_SYSCOMMAND) ? WM_SYSCOMMAND
                    : (style & MIS_HELP)     ? WM_HELP
                                             : WM_COMMAND;
  WinPostMsg(owner, msg, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, pointer ? TRUE : FALSE));
  return true;
}

void Feed(HWND bar, const MenuStep& step, bool pointer) {
  if (!step.chosen) {
    Apply(bar, step.next);
    return;
  }
  MenuState* s = Self(bar);
  if (!s) return;
  MenuNav keep = s->nav;
  keep.tracking = false;
  if (!Choose(bar, *step.chosen, pointer)) Apply(bar, keep);
}

// ---- Input ------------------------------------------------------------------------------

// What lies under a point of the bar's coordinates: the open pull-down, then the bar.
MenuHit HitAt(HWND bar, const MenuState& s, LONG x, LONG y) {
  if (const HWND pd = PullDownOf(s, s.nav)) {
    POINTL p{x, y};
    WinMapWindowPoints(bar, pd, &p, 1);
    const MenuState* ps = Self(pd);
    if (ps && kit::Bounds(pd).Contains(p.x, p.y))
      return {Where::PullDown, ItemAt(PullDownLayoutOf(pd, *ps).items, p.x, p.y)};
  }
  if (kit::Bounds(bar).Contains(x, y)) return {Where::Bar, ItemAt(BarLayoutOf(bar, s).items, x, y)};
  return {};
}

// A WM_MOUSEMOVE to where the pointer already was is PM's notice that the window under a
// pointer at rest changed (a pull-down opened under it): only a real move selects an item.
bool RealPointerInput(HWND bar, MenuState& s, POINTL at, PointerEvent event) {
  POINTL desktop = at;
  WinMapWindowPoints(bar, HWND_DESKTOP, &desktop, 1);
  const bool still = desktop.x == s.pointerSeen.x && desktop.y == s.pointerSeen.y;
  s.pointerSeen = desktop;
  return event != PointerEvent::Move || !still;
}

MRESULT OnPointer(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, PointerEvent event) {
  MenuState* s = Self(hwnd);
  if (!s) return nullptr;
  POINTL p{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
  if (!s->bar) {
    // Pointer input reaches a pull-down only while nothing holds the capture: its bar decides.
    const HWND bar = OwnerOf(hwnd);
    WinMapWindowPoints(hwnd, bar, &p, 1);
    return WinSendMsg(bar, msg, MPFROM2SHORT(p.x, p.y), mp2);
  }
  if (!RealPointerInput(hwnd, *s, p, event)) return MRFROMLONG(TRUE);
  Feed(hwnd, StepPointer(ShapeOf(*s), s->nav, HitAt(hwnd, *s, p.x, p.y), event), true);
  return MRFROMLONG(TRUE);
}

// In menu mode every key is the menu's.
MRESULT OnChar(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  MenuState* s = Self(hwnd);
  if (!s || !s->bar) return MRFROMLONG(FALSE);
  const auto key = KeyOf(SHORT1FROMMP(mp1), SHORT2FROMMP(mp2));
  const bool inMode = s->nav.mode != MenuMode::Off;
  if (key && (inMode || *key == MenuKey::Toggle))
    Feed(hwnd, StepKey(ShapeOf(*s), s->nav, *key), false);
  return MRFROMLONG(inMode || key ? TRUE : FALSE);
}

// Whether `hwnd` lies inside `top` (or is it).
bool IsInside(HWND hwnd, HWND top) {
  for (HWND h = hwnd; h && h != HWND_DESKTOP; h = WinQueryWindow(h, QW_PARENT))
    if (h == top) return true;
  return false;
}

void OnFocus(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  MenuState* s = Self(hwnd);
  if (!s || SHORT1FROMMP(mp2) || s->nav.mode == MenuMode::Off) return;
  // The focus went elsewhere (another window was activated, the blank window came up): the
  // menu ends, and the focus stays where it went. Gone to another window, the frame gets back
  // what had the keys before the menu opened when it is activated again, not the bar.
  const HWND frame = OwnerOf(hwnd);
  if (!IsInside(static_cast<HWND>(LONGFROMMP(mp1)), frame))
    WinSetWindowULong(frame, QWL_HWNDFOCUSSAVE,
                      IsInside(s->focusBefore, frame) ? s->focusBefore : 0);
  s->focusBefore = NULLHANDLE;
  Apply(hwnd, MenuNav{});
}

// ---- Messages ---------------------------------------------------------------------------

// Messages that run menu mode go to the bar; a pull-down hands them on.
HWND BarOf(HWND hwnd) {
  for (HWND h = hwnd; const MenuState* s = MenuOf(h); h = OwnerOf(h))
    if (s->bar) return h;
  return NULLHANDLE;
}

MRESULT OnSelectItem(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  const HWND bar = BarOf(hwnd);
  MenuState* s = Self(bar);
  if (!s) return MRFROMLONG(FALSE);
  const auto id = static_cast<SHORT>(SHORT1FROMMP(mp1));
  const bool dismiss = SHORT2FROMMP(mp2) != 0;
  if (id == MIT_NONE) {
    Apply(bar, MenuNav{});
    return MRFROMLONG(TRUE);
  }
  const USHORT uid = static_cast<USHORT>(id);
  int barIndex = -1, item = -1;
  if (const Found f = FindItem(bar, uid, false)) barIndex = f.index;
  for (size_t i = 0; i < s->items.size() && barIndex < 0; ++i) {
    const HWND pd = s->items[i].submenu;
    const Found g = pd ? FindItem(pd, uid, false) : Found{};
    if (g) {
      barIndex = static_cast<int>(i);
      item = g.index;
    }
  }
  const auto nav = barIndex >= 0 ? SelectItem(ShapeOf(*s), barIndex, item) : std::nullopt;
  if (!nav) return MRFROMLONG(FALSE);
  Apply(bar, *nav);
  if (dismiss) Choose(bar, {barIndex, item}, false);
  return MRFROMLONG(TRUE);
}

MRESULT OnStartMenuMode(HWND hwnd, MPARAM mp1) {
  const HWND bar = BarOf(hwnd);
  MenuState* s = Self(bar);
  if (!s) return MRFROMLONG(FALSE);
  const MenuShape shape = ShapeOf(*s);
  MenuNav nav = s->nav;
  if (nav.mode == MenuMode::Off) nav = StepKey(shape, nav, MenuKey::Toggle).next;
  if (nav.mode == MenuMode::Off) return MRFROMLONG(FALSE);
  if (SHORT1FROMMP(mp1) && nav.mode == MenuMode::Bar) nav = StepKey(shape, nav, MenuKey::Down).next;
  Apply(bar, nav);
  return MRFROMLONG(TRUE);
}

// A changed text changes the layout: the bar repaints, an open pull-down takes its new size.
void Relayout(const Found& f) {
  WinInvalidateRect(f.menu, nullptr, FALSE);
  if (f.state->bar) return;
  const HWND bar = BarOf(f.menu);
  const MenuState* s = Self(bar);
  if (s && PullDownOf(*s, s->nav) == f.menu) ShowPullDown(bar, *s, s->nav.bar);
}

MRESULT OnQueryItemText(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  const Found f = FindItem(hwnd, SHORT1FROMMP(mp1), true);
  const auto max = static_cast<SHORT>(SHORT2FROMMP(mp1));
  auto* buffer = static_cast<char*>(PVOIDFROMMP(mp2));
  if (!f || !buffer || max <= 0) return MRFROMSHORT(0);
  const std::string& text = f.item().text;
  const size_t n = std::min(text.size(), static_cast<size_t>(max - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return MRFROMSHORT(static_cast<USHORT>(n));
}

MRESULT OnSetItemText(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  const Found f = FindItem(hwnd, SHORT1FROMMP(mp1), true);
  const auto* text = static_cast<const char*>(PVOIDFROMMP(mp2));
  if (!f || !text) return MRFROMLONG(FALSE);
  f.item().text = text;
  Relayout(f);
  return MRFROMLONG(TRUE);
}

MRESULT OnSetItemAttr(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  const Found f = FindFromMp1(hwnd, mp1);
  if (!f) return MRFROMLONG(FALSE);
  // The highlight belongs to the selection, which MM_SELECTITEM moves.
  const auto mask = static_cast<USHORT>(SHORT1FROMMP(mp2) & ~MIA_HILITED);
  const USHORT value = SHORT2FROMMP(mp2);
  USHORT& a = f.item().attribute;
  const USHORT before = a;
  a = static_cast<USHORT>((a & ~mask) | (value & mask));
  if (a != before) WinInvalidateRect(f.menu, nullptr, FALSE);
  return MRFROMLONG(TRUE);
}

MRESULT OnQueryItem(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  const Found f = FindFromMp1(hwnd, mp1);
  auto* out = static_cast<MENUITEM*>(PVOIDFROMMP(mp2));
  if (!f || !out) return MRFROMLONG(FALSE);
  const MenuItemState& item = f.item();
  *out = {static_cast<SHORT>(f.index), item.style, AttributesOf(f), item.id, item.submenu, 0};
  return MRFROMLONG(TRUE);
}

MRESULT OnQueryItemRect(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  const Found f = FindFromMp1(hwnd, mp1);
  auto* out = static_cast<RECTL*>(PVOIDFROMMP(mp2));
  if (!f || !out) return MRFROMLONG(FALSE);
  const auto boxes =
      f.state->bar ? BarLayoutOf(f.menu, *f.state).items : PullDownLayoutOf(f.menu, *f.state).items;
  if (f.index >= static_cast<int>(boxes.size())) return MRFROMLONG(FALSE);
  *out = boxes[static_cast<size_t>(f.index)].Rectl();
  return MRFROMLONG(TRUE);
}

MRESULT OnIsItemValid(HWND hwnd, MPARAM mp1) {
  const Found f = FindFromMp1(hwnd, mp1);
  if (!f || !Selectable(f.item().style, f.item().attribute)) return MRFROMLONG(FALSE);
  if (f.state->bar) return MRFROMLONG(TRUE);
  // In a pull-down: its title must be selectable too.
  const MenuState* p = MenuOf(OwnerOf(f.menu));
  if (!p) return MRFROMLONG(TRUE);
  for (const MenuItemState& item : p->items)
    if (item.submenu == f.menu) return MRFROMLONG(Selectable(item.style, item.attribute));
  return MRFROMLONG(TRUE);
}

MRESULT OnQuerySelItemId(HWND hwnd, MPARAM mp1) {
  const MenuState* s = Self(hwnd);
  if (!s || s->hilite < 0 || s->hilite >= static_cast<int>(s->items.size()))
    return MRFROMSHORT(static_cast<USHORT>(MIT_NONE));
  const MenuItemState& item = s->items[static_cast<size_t>(s->hilite)];
  if (SHORT2FROMMP(mp1) && item.submenu) {
    const MenuState* ps = Self(item.submenu);
    if (ps && ps->hilite >= 0 && ps->hilite < static_cast<int>(ps->items.size()))
      return MRFROMSHORT(ps->items[static_cast<size_t>(ps->hilite)].id);
  }
  return MRFROMSHORT(item.id);
}

MRESULT OnItemIdFromPosition(HWND hwnd, MPARAM mp1) {
  const MenuState* s = Self(hwnd);
  const auto pos = static_cast<SHORT>(SHORT1FROMMP(mp1));
  if (!s || pos < 0 || pos >= static_cast<int>(s->items.size()))
    return MRFROMSHORT(static_cast<USHORT>(MIT_ERROR));
  return MRFROMSHORT(s->items[static_cast<size_t>(pos)].id);
}

MRESULT OnPresParamChanged(HWND hwnd) {
  MenuState* s = Self(hwnd);
  if (s && s->bar) {
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, r.xRight, BarLayoutOf(hwnd, *s).height, SWP_SIZE);
  }
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return nullptr;
}

}  // namespace

MRESULT MenuWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      return Create(hwnd, PVOIDFROMMP(mp1));
    case WM_DESTROY:
      Destroy(hwnd);
      return nullptr;
    case WM_PAINT:
      if (const MenuState* s = Self(hwnd)) {
        PaintMenu(hwnd, *s);
        return nullptr;
      }
      break;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      return OnPointer(hwnd, msg, mp1, mp2, PointerEvent::Press);
    case WM_BUTTON1UP:
      return OnPointer(hwnd, msg, mp1, mp2, PointerEvent::Release);
    case WM_MOUSEMOVE:
      OnPointer(hwnd, msg, mp1, mp2, PointerEvent::Move);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_CHAR:
      return OnChar(hwnd, mp1, mp2);
    case WM_TRANSLATEACCEL:
      return MRFROMLONG(FALSE);  // a menu's keys stay its own
    case WM_SETFOCUS:
      OnFocus(hwnd, mp1, mp2);
      return nullptr;
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_MENU);
    case WM_PRESPARAMCHANGED:
      return OnPresParamChanged(hwnd);
    case WM_SIZE:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case MM_QUERYITEMCOUNT:
      if (const MenuState* s = Self(hwnd)) return MRFROMSHORT(static_cast<USHORT>(s->items.size()));
      return MRFROMSHORT(0);
    case MM_ITEMIDFROMPOSITION:
      return OnItemIdFromPosition(hwnd, mp1);
    case MM_ITEMPOSITIONFROMID:
      if (const Found f = FindFromMp1(hwnd, mp1)) return MRFROMSHORT(static_cast<USHORT>(f.index));
      return MRFROMSHORT(static_cast<USHORT>(MIT_NONE));
    case MM_QUERYITEMATTR:
      if (const Found f = FindFromMp1(hwnd, mp1))
        return MRFROMSHORT(static_cast<USHORT>(AttributesOf(f) & SHORT1FROMMP(mp2)));
      return MRFROMSHORT(0);
    case MM_SETITEMATTR:
      return OnSetItemAttr(hwnd, mp1, mp2);
    case MM_QUERYITEM:
      return OnQueryItem(hwnd, mp1, mp2);
    case MM_QUERYITEMRECT:
      return OnQueryItemRect(hwnd, mp1, mp2);
    case MM_QUERYITEMTEXT:
      return OnQueryItemText(hwnd, mp1, mp2);
    case MM_QUERYITEMTEXTLENGTH:
      if (const Found f = FindItem(hwnd, SHORT1FROMMP(mp1), true))
        return MRFROMSHORT(static_cast<USHORT>(f.item().text.size()));
      return MRFROMSHORT(0);
    case MM_SETITEMTEXT:
      return OnSetItemText(hwnd, mp1, mp2);
    case MM_ISITEMVALID:
      return OnIsItemValid(hwnd, mp1);
    case MM_QUERYSELITEMID:
      return OnQuerySelItemId(hwnd, mp1);
    case MM_SELECTITEM:
      return OnSelectItem(hwnd, mp1, mp2);
    case MM_STARTMENUMODE:
      return OnStartMenuMode(hwnd, mp1);
    case MM_ENDMENUMODE:
      if (const HWND bar = BarOf(hwnd)) Apply(bar, MenuNav{});
      return MRFROMLONG(TRUE);
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm::ctl
