// Standard frames: WinCreateStdWindow and the frame window procedure. Title bar, system menu,
// min/max buttons and borders are the host's decorations; the frame lays out what is inside
// them: the menu bar (FID_MENU) at the top and the client (FID_CLIENT) below it.
#include <string>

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
    Window* m = c.windows.Get(menu);
    const int32_t h = std::min(m->rect.cy, inner.cy);
    ApplyRect(c, *m, {inner.x, inner.y + inner.cy - h, inner.cx, h}, false);
    inner.cy -= h;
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
      break;
    case WM_PAINT: {
      // The frame shows only where its children leave room: fill it with the dialog
      // background so nothing stale shows.
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
      RECTL r{0, 0, w->rect.cx, w->rect.cy};
      WinFillRect(hps, &r, CLR_PALEGRAY);
      WinEndPaint(hps);
      return nullptr;
    }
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
    c->activeFrame = frame;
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
