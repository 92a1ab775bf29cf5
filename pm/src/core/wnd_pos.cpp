// SPDX-License-Identifier: MIT
// Window position, size, z-order, visibility, activation and focus. WinSetWindowPos changes only
// what its SWP_ flags name; a size change reaches the window (a frame: its client) as WM_SIZE.
#include <algorithm>

#include "core/internal.h"
#include "pm/pmwin.h"

namespace pm::core {

// Stores the adjusted rectangle first, so code called from here on sees the new geometry. Moving a
// 100 by 50 child from x 0 to x 10 repaints the parent across both places and sends no WM_SIZE,
// since only the position differs. tellHost is false when the host has already been told through a
// show state.
void ApplyRect(Context& c, Window& w, const host::Rect& asked, bool tellHost) {
  const host::Rect r = Representable(asked);
  const host::Rect old = w.rect;
  const HWND self = w.self;
  w.rect = r;
  if (w.parent == HWND_DESKTOP && tellHost && w.hostWindow) c.host.SetOuterRect(w.hostWindow, r);
  const bool sized = old.cx != r.cx || old.cy != r.cy;
  const bool moved = old.x != r.x || old.y != r.y;
  if (w.parent != HWND_DESKTOP && (sized || moved)) {
    if (Window* parent = c.Find(w.parent)) {
      InvalidateTree(c, *parent, Union(old, r));
    }
  }
  if (!sized) return;
  Window* me = c.windows.Get(self);
  if (!me) return;
  InvalidateTree(c, *me, Bounds(*me));
  if (me->isFrame) {
    LayoutFrame(c, *me);
  } else {
    Send(c, self, WM_SIZE, MPFROM2SHORT(old.cx, old.cy), MPFROM2SHORT(r.cx, r.cy));
  }
}

// The new focus is recorded before either message goes out, so a procedure that asks during
// WM_SETFOCUS gets the new window. The loser hears first, with a null mp2, and each side gets the
// other's handle in mp1.
void SetFocusTo(Context& c, HWND hwnd) {
  if (c.focus == hwnd) return;
  const HWND old = c.focus;
  c.focus = hwnd;
  NoteFocus(c, hwnd);
  if (old && c.windows.Get(old)) Send(c, old, WM_SETFOCUS, reinterpret_cast<MPARAM>(hwnd), nullptr);
  // The loser's procedure may have destroyed the new window, so it is looked up again before the
  // message.
  if (hwnd && c.windows.Get(hwnd))
    Send(c, hwnd, WM_SETFOCUS, reinterpret_cast<MPARAM>(old), MPFROMSHORT(TRUE));
}

// Naming a child activates its top-level window and gives the child the focus. The old frame hears
// WM_ACTIVATE with FALSE before the new one hears TRUE. If the frame was already active, neither
// is sent, but the focus still moves.
BOOL ActivateWindow(Context& c, HWND hwnd, bool askHost) {
  Window* w = c.windows.Get(hwnd);
  Window* top = c.TopLevelOf(w);
  if (!top) return FALSE;
  const HWND frame = top->self;
  const HWND old = c.activeFrame;
  MakeActive(c, *top, askHost);
  if (askHost && top->hostWindow) c.host.Activate(top->hostWindow);
  if (old != frame && c.windows.Get(old)) Send(c, old, WM_ACTIVATE, MPFROMSHORT(FALSE), nullptr);
  if (old != frame && c.windows.Get(frame)) Send(c, frame, WM_ACTIVATE, MPFROMSHORT(TRUE), nullptr);
  // The focus goes to the window named, or to the frame's client when the frame is named.
  HWND focus = hwnd;
  // The frame is looked up again because the WM_ACTIVATE handlers may have destroyed it. Without a
  // client the frame itself takes the focus.
  if (Window* f = c.windows.Get(frame); f && hwnd == frame) {
    if (const HWND client = ClientOf(c, *f)) focus = client;
  }
  if (c.windows.Get(focus)) SetFocusTo(c, focus);
  return TRUE;
}

}  // namespace pm::core

using namespace pm::core;
namespace host = pm::host;

BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
  Context* c = Ctx();
  if (!c) return FALSE;
  Window* w = c->windows.Get(hwnd);
  if (!w) return FALSE;
  const bool top = w->parent == HWND_DESKTOP;

  if (fl & SWP_ZORDER) {
    if (Window* parent = c->Find(w->parent)) {
      auto& kids = parent->children;
      // The handle is taken out before it is placed again, otherwise the parent would list the
      // window twice.
      kids.erase(std::remove(kids.begin(), kids.end(), hwnd), kids.end());
      PlaceInZOrder(kids, hwnd, hwndInsertBehind);
      if (!top) InvalidateTree(*c, *w, Bounds(*w));
    }
  }

  // Starting from the current rectangle makes coordinates without their flag harmless: with
  // SWP_MOVE alone, cx and cy are ignored.
  host::Rect r = w->rect;
  if (fl & SWP_MOVE) {
    r.x = x;
    r.y = y;
  }
  if (fl & SWP_SIZE) {
    r.cx = cx;
    r.cy = cy;
  }

  if (w->isFrame && (fl & (SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE))) {
    // When several state flags are set, minimise wins over maximise, and maximise over restore.
    if (fl & SWP_MINIMIZE) {
      SetFrameState(*w, FrameState::Minimized, r);
      if (top) c->host.SetShowState(w->hostWindow, host::ShowState::Minimized);
    } else if (fl & SWP_MAXIMIZE) {
      SetFrameState(*w, FrameState::Maximized, r);
      // SetFrameState has already been given the requested rectangle, so r can now become the
      // parent's whole area in the parent's own coordinates. A parent of 1024 by 768 at (100, 50)
      // yields (0, 0, 1024, 768).
      r = c->Find(w->parent)->rect;
      r.x = r.y = 0;
      if (top) c->host.SetShowState(w->hostWindow, host::ShowState::Maximized);
    } else {
      SetFrameState(*w, FrameState::Normal, r);
      r = w->restoreRect;
      if (top) c->host.SetShowState(w->hostWindow, host::ShowState::Normal);
    }
    // The show state has already informed the host, so a rectangle sent as well would be a second,
    // competing request.
    if (!(w->rect == r)) ApplyRect(*c, *w, r, false);
  } else if (!(w->rect == r)) {
    if (w->isFrame && w->state != FrameState::Normal) {
      w->restoreRect = r;  // a minimised or maximised frame takes it on restore
    } else {
      ApplyRect(*c, *w, r, true);
    }
  }

  // WM_SIZE handlers may have destroyed the window. The call still counts as done, and nothing
  // further is applied.
  w = c->windows.Get(hwnd);
  if (!w) return TRUE;
  if (fl & SWP_SHOW) WinShowWindow(hwnd, TRUE);
  // Hiding runs after showing, so a call with both flags leaves the window hidden.
  if (fl & SWP_HIDE) WinShowWindow(hwnd, FALSE);
  if (fl & SWP_ACTIVATE) WinSetActiveWindow(HWND_DESKTOP, hwnd);
  if (top) RecheckPointer(*c);
  return TRUE;
}

BOOL WinShowWindow(HWND hwnd, BOOL fShow) {
  Context* c = Ctx();
  if (!c) return FALSE;
  Window* w = c->windows.Get(hwnd);
  if (!w) return FALSE;
  const bool visible = w->style & WS_VISIBLE;
  // Asking for the present state sends no WM_SHOW and repaints nothing.
  if (visible == static_cast<bool>(fShow)) return TRUE;
  if (fShow) {
    w->style |= WS_VISIBLE;
    InvalidateTree(*c, *w, Bounds(*w));
  } else {
    w->style &= ~WS_VISIBLE;
    // A hidden window has nothing left to paint, so its pending area is dropped and the parent
    // repaints the place it uncovers.
    w->invalid = {};
    if (Window* parent = c->Find(w->parent); parent && parent->self != HWND_DESKTOP)
      InvalidateTree(*c, *parent, w->rect);
  }
  if (w->parent == HWND_DESKTOP && w->hostWindow) c->host.Show(w->hostWindow, fShow);
  // These are read before WM_SHOW because its handler may destroy the window. In that case
  // DestroyTree has already cleared activeFrame and returned the activation, so the test below
  // does not do it twice.
  const HWND before = w->activeBefore;
  const bool hadKeys = w->keysBefore;
  Send(*c, hwnd, WM_SHOW, MPFROMSHORT(fShow ? TRUE : FALSE), nullptr);
  if (!fShow && c->activeFrame == hwnd) ReturnActivation(*c, before, hadKeys);
  return TRUE;
}

BOOL WinIsWindowVisible(HWND hwnd) {
  Context* c = Ctx();
  if (!c) return FALSE;
  Window* w = c->Find(hwnd);
  return (w && IsShowing(*c, *w)) ? TRUE : FALSE;
}

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable) {
  Context* c = Ctx();
  if (!c) return FALSE;
  Window* w = c->windows.Get(hwnd);
  if (!w) return FALSE;
  const bool enabled = !(w->style & WS_DISABLED);
  if (enabled == static_cast<bool>(fEnable)) return TRUE;
  if (fEnable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
  }
  // Only a top-level window has its host window switched; a child's state is kept in its style bit
  // alone.
  if (Window* topw = c->TopLevelOf(w); topw == w && w->hostWindow)
    c->host.SetEnabled(w->hostWindow, fEnable);
  Send(*c, hwnd, WM_ENABLE, MPFROMSHORT(fEnable ? TRUE : FALSE), nullptr);
  if (Window* again = c->windows.Get(hwnd)) InvalidateTree(*c, *again, Bounds(*again));
  return TRUE;
}

BOOL WinIsWindowEnabled(HWND hwnd) {
  Context* c = Ctx();
  if (!c) return FALSE;
  Window* w = c->windows.Get(hwnd);
  // Just the window's own bit counts: an enabled child of a disabled parent reports TRUE. An
  // unknown handle reports FALSE, the same as a disabled window.
  return (w && !(w->style & WS_DISABLED)) ? TRUE : FALSE;
}

BOOL WinSetActiveWindow(HWND hwndDesktop, HWND hwnd) {
  Context* c = Ctx();
  if (!c || hwndDesktop != HWND_DESKTOP) return FALSE;
  return ActivateWindow(*c, hwnd, true);
}

HWND WinQueryActiveWindow(HWND hwndDesktop) {
  Context* c = Ctx();
  if (!c || hwndDesktop != HWND_DESKTOP) return NULLHANDLE;
  // A recorded handle that no longer names a window is reported as NULLHANDLE.
  return c->windows.Get(c->activeFrame) ? c->activeFrame : NULLHANDLE;
}

BOOL WinSetFocus(HWND hwndDesktop, HWND hwndNewFocus) {
  Context* c = Ctx();
  if (!c || hwndDesktop != HWND_DESKTOP) return FALSE;
  // NULLHANDLE is a valid request that leaves no window with the focus; any other handle must name
  // an existing window.
  if (hwndNewFocus != NULLHANDLE && !c->windows.Get(hwndNewFocus)) return FALSE;
  SetFocusTo(*c, hwndNewFocus);
  return TRUE;
}

HWND WinQueryFocus(HWND hwndDesktop) {
  Context* c = Ctx();
  if (!c || hwndDesktop != HWND_DESKTOP) return NULLHANDLE;
  return c->windows.Get(c->focus) ? c->focus : NULLHANDLE;
}
