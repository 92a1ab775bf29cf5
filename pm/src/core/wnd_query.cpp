// SPDX-License-Identifier: MIT
// Questions about windows and their simple attributes: relatives, ids, rectangles, text,
// presentation parameters, invalidation.
#include <algorithm>
#include <cstring>

#include "core/internal.h"
#include "pm/pmwin.h"

using namespace pm::core;
namespace host = pm::host;

// Answers questions about a window and changes its text, font and invalid area, each function
// starting from the context Ctx() returns and a handle looked up in it. A missing context or an
// unknown handle gives NULLHANDLE, FALSE or 0. A window's rect holds its position relative to its
// parent, with y growing upwards, so mapping between windows adds offsets along the parent chain.
// The setters store the new value before they invalidate the window, so the repaint sees it.
HWND WinQueryWindow(HWND hwnd, LONG cmd) {
  Context* c = Ctx();
  if (!c) return NULLHANDLE;
  Window* w = c->windows.Get(hwnd);
  if (!w) return NULLHANDLE;
  Window* parent = c->Find(w->parent);
  // Children are kept from bottom to top, so the next lower sibling stands just before the window.
  // Without a parent the reference binds to the window's own children only to be valid; the
  // sibling cases test parent before they use pos.
  const auto& sib = parent ? parent->children : w->children;
  const auto pos = std::find(sib.begin(), sib.end(), hwnd);
  switch (cmd) {
    case QW_PARENT:
      return w->parent;
    case QW_OWNER:
      // The stored handle is returned only while it still resolves to a window.
      return c->Find(w->owner) ? w->owner : NULLHANDLE;
    case QW_TOP:  // topmost child
      return w->children.empty() ? NULLHANDLE : w->children.back();
    case QW_BOTTOM:
      return w->children.empty() ? NULLHANDLE : w->children.front();
    case QW_NEXT:  // next lower sibling
      return (parent && pos != sib.end() && pos != sib.begin()) ? *(pos - 1) : NULLHANDLE;
    case QW_PREV:
      return (parent && pos != sib.end() && pos + 1 != sib.end()) ? *(pos + 1) : NULLHANDLE;
    case QW_FRAMEOWNER: {
      Window* owner = c->TopLevelOf(c->windows.Get(w->owner));
      return owner ? owner->self : NULLHANDLE;
    }
    default:
      return NULLHANDLE;
  }
}

HWND WinWindowFromID(HWND hwndParent, ULONG id) {
  Context* c = Ctx();
  if (!c) return NULLHANDLE;
  Window* parent = c->Find(hwndParent);
  return parent ? ChildWithId(*c, *parent, id) : NULLHANDLE;
}

BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest) {
  Context* c = Ctx();
  if (!c || !prclDest) return FALSE;
  if (hwnd == HWND_DESKTOP) {
    *prclDest = {0, 0, c->desktop.rect.cx, c->desktop.rect.cy};
    return TRUE;
  }
  Window* w = c->windows.Get(hwnd);
  if (!w) return FALSE;
  *prclDest = {0, 0, w->rect.cx, w->rect.cy};
  return TRUE;
}

BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp) {
  Context* c = Ctx();
  Window* w = c ? c->windows.Get(hwnd) : nullptr;
  if (!w || !pswp) return FALSE;
  *pswp = SWP{};
  pswp->x = w->rect.x;
  pswp->y = w->rect.y;
  pswp->cx = w->rect.cx;
  pswp->cy = w->rect.cy;
  pswp->hwnd = hwnd;
  if (w->style & WS_MINIMIZED) pswp->fl |= SWP_MINIMIZE;
  if (w->style & WS_MAXIMIZED) pswp->fl |= SWP_MAXIMIZE;
  if (w->style & WS_VISIBLE) pswp->fl |= SWP_SHOW;
  return TRUE;
}

LONG WinQueryWindowTextLength(HWND hwnd) {
  Context* c = Ctx();
  Window* w = c ? c->windows.Get(hwnd) : nullptr;
  // Counts bytes without the terminator, so a caller sizing a buffer adds one. 0 means empty text
  // or no such window.
  return w ? static_cast<LONG>(w->text.size()) : 0;
}

HAB WinQueryAnchorBlock(HWND hwnd) {
  Context* c = Ctx();
  return (c && c->Find(hwnd)) ? c->hab : NULLHANDLE;
}

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText) {
  Context* c = Ctx();
  Window* w = c ? c->windows.Get(hwnd) : nullptr;
  if (!w) return FALSE;
  w->text = pszText ? pszText : "";
  // Only a direct child of the desktop that has a host window passes its text on as a title.
  if (w->parent == HWND_DESKTOP && w->hostWindow) c->host.SetTitle(w->hostWindow, w->text);
  InvalidateTree(*c, *w, Bounds(*w));
  return TRUE;
}

LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer) {
  Context* c = Ctx();
  Window* w = c ? c->windows.Get(hwnd) : nullptr;
  if (!w || !pchBuffer || cchBufferMax <= 0) return 0;
  // One byte is kept for the terminator: with a buffer of 5, "Button" is cut to "Butt" and 4 is
  // returned. The check for a positive size above keeps the cast from wrapping.
  const size_t n = std::min(w->text.size(), static_cast<size_t>(cchBufferMax - 1));
  std::memcpy(pchBuffer, w->text.data(), n);
  pchBuffer[n] = '\0';
  return static_cast<LONG>(n);
}

BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt) {
  Context* c = Ctx();
  if (!c || !prgptl) return FALSE;
  Window* from = c->Find(hwndFrom);
  Window* to = c->Find(hwndTo);
  if (!from || !to) return FALSE;
  auto screenOrigin = [&](Window* w) {
    pm::host::Point p;
    // Sums the parent-relative offsets and stops at the desktop, whose own position does not
    // count.
    while (w && w->self != HWND_DESKTOP) {
      p.x += w->rect.x;
      p.y += w->rect.y;
      w = c->Find(w->parent);
    }
    return p;
  };
  const pm::host::Point a = screenOrigin(from);
  const pm::host::Point b = screenOrigin(to);
  // The points change in place by the difference of the two origins: from (100, 50) to (30, 20),
  // the point (5, 5) becomes (75, 35).
  for (LONG i = 0; i < cwpt; ++i) {
    prgptl[i].x += a.x - b.x;
    prgptl[i].y += a.y - b.y;
  }
  return TRUE;
}

BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL) {
  Context* c = Ctx();
  Window* w = c ? c->windows.Get(hwnd) : nullptr;
  if (!w) return FALSE;
  pm::host::Rect r = Bounds(*w);
  // Corners become origin and size: left 10, bottom 20, right 50, top 60 gives 40 by 40 at (10,
  // 20). A null rectangle means the whole window.
  if (prcl)
    r = {prcl->xLeft, prcl->yBottom, prcl->xRight - prcl->xLeft, prcl->yTop - prcl->yBottom};
  InvalidateTree(*c, *w, r);
  return TRUE;
}

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam) {
  Context* c = Ctx();
  Window* w = c ? c->windows.Get(hwnd) : nullptr;
  if (!w || !pbParam) return FALSE;
  if (id != PP_FONTNAMESIZE) return FALSE;
  const char* s = static_cast<const char*>(pbParam);
  // The length is capped at cbParam, so the name need not be terminated. It is stored before the
  // message because a menu bar answers by laying itself out again.
  w->fontName.assign(s, strnlen(s, cbParam));
  Send(*c, hwnd, WM_PRESPARAMCHANGED, MPFROMLONG(id), nullptr);
  // The window procedure may have destroyed the window while handling the message, so w must not
  // be used here; the handle is looked up afresh.
  if (Window* again = c->windows.Get(hwnd)) InvalidateTree(*c, *again, Bounds(*again));
  return TRUE;
}
