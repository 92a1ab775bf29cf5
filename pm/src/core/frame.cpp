// SPDX-License-Identifier: MIT
// Standard frames: WinCreateStdWindow and the frame window procedure. Title bar, system menu,
// min/max buttons and borders are the host's decorations; the frame lays out what is inside
// them: the menu bar (FID_MENU) at the top and the client (FID_CLIENT) below it. The frame
// turns F10 and a lone Alt into its menu's menu mode, and hands what its menu tells it (the
// commands, WM_INITMENU, WM_MENUSELECT, WM_MENUEND) on to its client.
#include <algorithm>
#include <string>
#include <vector>

#include "core/internal.h"
#include "pm/pm.h"

namespace pm::core {
namespace {

// Where the shell puts a new frame: cascaded from the upper left, half the screen in size.
host::Rect ShellRect(Context& c) {
  const host::Rect d = c.desktop.rect;
  const int32_t cx = d.cx / 2;
  const int32_t cy = d.cy / 2;
  const int32_t step = 24 * (c.shellCascade++ % 8);
  return {32 + step, d.cy - 32 - step - cy, cx, cy};
}

bool IsMenuKey(const QMSG& q) {
  if (q.msg != WM_CHAR) return false;
  const USHORT fs = SHORT1FROMMP(q.mp1);
  const USHORT vk = SHORT2FROMMP(q.mp2);
  if (!(fs & KC_VIRTUALKEY)) return false;
  if (vk == VK_ALT) return (fs & (KC_KEYUP | KC_LONEKEY)) == (KC_KEYUP | KC_LONEKEY);
  return vk == VK_F10 && !(fs & (KC_KEYUP | KC_PREVDOWN | KC_SHIFT | KC_CTRL | KC_ALT));
}

// Tab or Shift+Tab pressed, without Ctrl or Alt.
bool IsTabKey(const QMSG& q, bool& back) {
  if (q.msg != WM_CHAR) return false;
  const USHORT fs = SHORT1FROMMP(q.mp1);
  const USHORT vk = SHORT2FROMMP(q.mp2);
  if (!(fs & KC_VIRTUALKEY) || (fs & (KC_KEYUP | KC_CTRL | KC_ALT))) return false;
  back = vk == VK_BACKTAB || (vk == VK_TAB && (fs & KC_SHIFT));
  return vk == VK_TAB || vk == VK_BACKTAB;
}

void CollectTabStops(Context& c, const Window& w, std::vector<HWND>& out) {
  for (HWND h : w.children) {
    const Window* k = c.windows.Get(h);
    if (!k || !(k->style & WS_VISIBLE) || (k->style & WS_DISABLED)) continue;
    if (k->style & WS_TABSTOP) out.push_back(h);
    CollectTabStops(c, *k, out);
  }
}

// The frame shows only where its children leave room: fill that with the dialog background so
// nothing stale shows. Not under the client, which paints its own part: that fill would only be
// painted over (a maximised blank window's client is the whole frame, 33 million pixels at 8K).
void PaintFrame(Context& c, Window& w) {
  HPS hps = WinBeginPaint(w.self, NULLHANDLE, nullptr);
  const RECTL all{0, 0, w.rect.cx, w.rect.cy};
  const Window* client = c.windows.Get(ClientOf(c, w));
  if (!client || !(client->style & WS_VISIBLE)) {
    WinFillRect(hps, &all, CLR_PALEGRAY);
  } else {
    const host::Rect& k = client->rect;
    const RECTL bands[] = {
        {all.xLeft, all.yBottom, all.xRight, k.y},      // below the client
        {all.xLeft, k.y + k.cy, all.xRight, all.yTop},  // above it
        {all.xLeft, k.y, k.x, k.y + k.cy},              // left of it
        {k.x + k.cx, k.y, all.xRight, k.y + k.cy},      // right of it
    };
    for (const RECTL& b : bands) {
      if (b.xRight > b.xLeft && b.yTop > b.yBottom) WinFillRect(hps, &b, CLR_PALEGRAY);
    }
  }
  WinEndPaint(hps);
}

// A standard window's client and the tab stops inside it take turns at the focus with Tab and
// Shift+Tab, so its controls can be reached without a pointer. (Dialogs, which have no client,
// do this in their own procedure.) The key is used up; the client does not see it.
bool MoveFocusByTab(Context& c, Window& frame, QMSG& q) {
  bool back = false;
  if (!IsTabKey(q, back)) return false;
  const HWND client = ClientOf(c, frame);
  const Window* cw = client ? c.windows.Get(client) : nullptr;
  if (!cw) return false;
  std::vector<HWND> ring{client};
  CollectTabStops(c, *cw, ring);
  if (ring.size() < 2) return false;
  // Where the focus is now: on the client, in a tab stop (or one of its children), or elsewhere
  // in the frame, which counts as the client.
  size_t at = 0;
  for (const Window* w = c.windows.Get(c.focus); w; w = c.windows.Get(w->parent)) {
    if (const auto it = std::find(ring.begin(), ring.end(), w->self); it != ring.end()) {
      at = static_cast<size_t>(it - ring.begin());
      break;
    }
  }
  const size_t n = ring.size();
  SetFocusTo(c, ring[(at + (back ? n - 1 : 1)) % n]);
  q.hwnd = frame.self;
  q.msg = WM_NULL;
  q.mp1 = q.mp2 = nullptr;
  return true;
}

// F10 and a lone Alt become SC_APPMENU for the frame, when it has a menu.
MRESULT TranslateAccel(Context& c, Window& frame, MPARAM mp1) {
  auto* q = static_cast<QMSG*>(PVOIDFROMMP(mp1));
  if (q && MoveFocusByTab(c, frame, *q)) return MRFROMLONG(TRUE);
  if (!q || !IsMenuKey(*q) || !ChildWithId(c, frame, FID_MENU)) return MRFROMLONG(FALSE);
  q->hwnd = frame.self;
  q->msg = WM_SYSCOMMAND;
  q->mp1 = MPFROMSHORT(SC_APPMENU);
  q->mp2 = MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE);
  return MRFROMLONG(TRUE);
}

// Whether a notification came from this frame's menu bar: the menu named in mp2, or the menu
// that owns it (a pull-down is owned by its bar), is the frame's FID_MENU.
bool FromOwnMenu(Context& c, const Window& frame, MPARAM mp2) {
  const HWND bar = ChildWithId(c, frame, FID_MENU);
  for (Window* w = c.windows.Get(LONGFROMMP(mp2)); w && bar; w = c.windows.Get(w->owner)) {
    if (w->self == bar) return true;
    if (w->owner == w->self) break;
  }
  return false;
}

}  // namespace

HWND ChildWithId(Context& c, const Window& w, ULONG id) {
  for (HWND h : w.children) {
    Window* child = c.windows.Get(h);
    if (child && child->id == id) return h;
  }
  return NULLHANDLE;
}

HWND ClientOf(Context& c, const Window& frame) { return ChildWithId(c, frame, FID_CLIENT); }

void LayoutFrame(Context& c, Window& frame) {
  host::Rect inner{frame.insets.left, frame.insets.bottom,
                   frame.rect.cx - frame.insets.left - frame.insets.right,
                   frame.rect.cy - frame.insets.top - frame.insets.bottom};
  if (frame.parent != HWND_DESKTOP) inner = Bounds(frame);
  if (inner.cx < 0) inner.cx = 0;
  if (inner.cy < 0) inner.cy = 0;
  const HWND self = frame.self;
  if (const HWND menu = ChildWithId(c, frame, FID_MENU)) {
    // The bar keeps the height it gave itself, even in a frame too small for it.
    Window* m = c.windows.Get(menu);
    const int32_t h = m->rect.cy;
    ApplyRect(c, *m, {inner.x, inner.y + inner.cy - h, inner.cx, h}, false);
    inner.cy = std::max(0, inner.cy - h);
  }
  Window* f = c.windows.Get(self);
  if (!f) return;
  if (const HWND client = ClientOf(c, *f)) {
    ApplyRect(c, *c.windows.Get(client), inner, false);
  }
}

MRESULT FrameWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Context* c = Ctx();
  if (!c) return nullptr;
  Window* w = c->windows.Get(hwnd);
  if (!w) return nullptr;
  switch (msg) {
    case WM_SYSCOMMAND:
      if (SHORT1FROMMP(mp1) == SC_CLOSE) {
        const HWND client = ClientOf(*c, *w);
        Post(*c, client ? client : hwnd, WM_CLOSE, nullptr, nullptr);
        return nullptr;
      }
      if (SHORT1FROMMP(mp1) == SC_APPMENU) {
        if (const HWND menu = ChildWithId(*c, *w, FID_MENU);
            menu && w->state != FrameState::Minimized)
          Post(*c, menu, MM_STARTMENUMODE, MPFROM2SHORT(FALSE, FALSE), nullptr);
        return nullptr;
      }
      break;
    case WM_TRANSLATEACCEL:
      return TranslateAccel(*c, *w, mp1);
    case WM_COMMAND:
    case WM_HELP:
      // A menu's and an accelerator's commands are the client's business.
      if (SHORT1FROMMP(mp2) == CMDSRC_MENU || SHORT1FROMMP(mp2) == CMDSRC_ACCELERATOR) {
        if (const HWND client = ClientOf(*c, *w)) return Send(*c, client, msg, mp1, mp2);
      }
      break;
    case WM_INITMENU:
    case WM_MENUSELECT:
    case WM_MENUEND:
      if (FromOwnMenu(*c, *w, mp2)) {
        if (const HWND client = ClientOf(*c, *w)) return Send(*c, client, msg, mp1, mp2);
      }
      break;
    case WM_PAINT:
      PaintFrame(*c, *w);
      return nullptr;
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm::core

using namespace pm::core;
namespace host = pm::host;

HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass,
                        PCSZ pszTitle, ULONG styleClient, HMODULE hmod, ULONG idResources,
                        PHWND phwndClient) {
  if (phwndClient) *phwndClient = NULLHANDLE;
  Context* c = Ctx();
  if (!c || !c->hmq) return NULLHANDLE;
  const ULONG fcf = pflCreateFlags ? *pflCreateFlags : 0;
  FRAMECDATA fcd{sizeof(FRAMECDATA), fcf, static_cast<USHORT>(hmod),
                 static_cast<USHORT>(idResources)};
  host::Rect r{};
  if (fcf & FCF_SHELLPOSITION) r = ShellRect(*c);
  const HWND frame =
      WinCreateWindow(hwndParent, WC_FRAME, pszTitle, flStyle & ~WS_VISIBLE, r.x, r.y, r.cx, r.cy,
                      NULLHANDLE, HWND_TOP, idResources, &fcd, nullptr);
  if (!frame) return NULLHANDLE;

  if (fcf & FCF_ICON) {
    if (const HPOINTER icon = WinLoadPointer(HWND_DESKTOP, hmod, idResources)) {
      Window* f = c->windows.Get(frame);
      f->icon = icon;
      if (const PointerShape* shape = c->pointers.Get(icon)) {
        c->host.SetIcon(f->hostWindow, shape->image());
      }
    }
  }

  if ((fcf & FCF_MENU) && !WinLoadMenu(frame, hmod, idResources)) {
    WinDestroyWindow(frame);  // no menu resource, or no windows for its pull-downs
    return NULLHANDLE;
  }

  if (pszClientClass) {
    const HWND client = WinCreateWindow(frame, pszClientClass, nullptr, styleClient | WS_VISIBLE, 0,
                                        0, 0, 0, frame, HWND_TOP, FID_CLIENT, nullptr, nullptr);
    if (!client) {  // an unknown class, or a client that refused its WM_CREATE
      WinDestroyWindow(frame);
      return NULLHANDLE;
    }
    if (phwndClient) *phwndClient = client;
    if ((fcf & FCF_TASKLIST) && !c->mainClient) c->mainClient = client;
  }
  Window* f = c->windows.Get(frame);
  if (!f) return NULLHANDLE;
  LayoutFrame(*c, *f);
  f = c->windows.Get(frame);
  if (f && (flStyle & WS_VISIBLE)) {
    f->style |= WS_VISIBLE;
    c->host.Show(f->hostWindow, true);
    InvalidateTree(*c, *f, Bounds(*f));
    MakeActive(*c, *f, true);
    const HWND client = ClientOf(*c, *f);
    SetFocusTo(*c, client ? client : frame);
    RecheckPointer(*c);
  }
  return frame;
}

BOOL WinCalcFrameRect(HWND hwndFrame, PRECTL prcl, BOOL fClient) {
  Context* c = Ctx();
  Window* f = c ? c->windows.Get(hwndFrame) : nullptr;
  if (!f || !prcl || !f->isFrame) return FALSE;
  // The decorations and the menu bar lie between the frame's edge and its client.
  host::Insets in = f->parent == HWND_DESKTOP ? f->insets : host::Insets{};
  if (const HWND menu = ChildWithId(*c, *f, FID_MENU)) in.top += c->windows.Get(menu)->rect.cy;
  const LONG sign = fClient ? 1 : -1;
  prcl->xLeft += sign * in.left;
  prcl->yBottom += sign * in.bottom;
  prcl->xRight -= sign * in.right;
  prcl->yTop -= sign * in.top;
  if (prcl->xRight < prcl->xLeft) prcl->xRight = prcl->xLeft;
  if (prcl->yTop < prcl->yBottom) prcl->yTop = prcl->yBottom;
  return TRUE;
}
