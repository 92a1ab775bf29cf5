// SPDX-License-Identifier: MIT
// Creating and destroying windows. A window that is a child of the desktop gets a host window
// before its WM_CREATE runs; destroying a window sends WM_DESTROY to it, then destroys its
// children, and only then frees it, so procedures can still reach their children while they
// clean up.
#include <algorithm>
#include <cstring>
#include <optional>

#include "core/internal.h"
#include "pm/pmwin.h"

namespace pm::core {
namespace {

bool IsFrameClass(const WindowClass* cls) { return cls && cls->index == 0x0001; }

// A frame's control data, FRAMECDATA: its size word must hold the whole structure and stay
// within the bytes handed over, when their number is known.
std::optional<FRAMECDATA> FrameDataOf(const void* data, std::optional<size_t> bytes) {
  // The size word is copied out with memcpy because the control data is a bare pointer with no
  // promised alignment. With a known length of 1 the word itself would not fit, so that is refused
  // before it is read. A size word larger than FRAMECDATA is accepted, but only the leading
  // structure is copied. Without a known length only the lower bound can be checked.
  USHORT cb = 0;
  if (bytes && *bytes < sizeof cb) return std::nullopt;
  std::memcpy(&cb, data, sizeof cb);
  if (cb < sizeof(FRAMECDATA) || (bytes && cb > *bytes)) return std::nullopt;
  FRAMECDATA fcd;
  std::memcpy(&fcd, data, sizeof fcd);
  return fcd;
}

}  // namespace

host::Decor DecorFromFlags(ULONG fcf) {
  host::Decor d;
  d.titleBar = fcf & FCF_TITLEBAR;
  d.sysMenu = fcf & FCF_SYSMENU;
  d.minButton = fcf & FCF_MINBUTTON;
  d.maxButton = fcf & FCF_MAXBUTTON;
  d.sizeBorder = fcf & FCF_SIZEBORDER;
  d.dlgBorder = fcf & FCF_DLGBORDER;
  d.border = fcf & FCF_BORDER;
  d.taskList = fcf & FCF_TASKLIST;
  return d;
}

// Messages sent from here can re-enter it, so the destroying mark is set first and a second call
// for the same window returns at once. After each message the window is looked up again by its
// handle, because a procedure may have changed the tree.
void DestroyTree(Context& c, Window& w) {
  if (w.destroying) return;
  w.destroying = true;
  const HWND self = w.self;
  // A window whose WM_CREATE was refused never had created set, so it is taken apart without
  // WM_DESTROY.
  if (w.created) Send(c, self, WM_DESTROY, nullptr, nullptr);
  // Children go after their parent has heard of its end.
  for (;;) {
    Window* me = c.windows.Get(self);
    if (!me || me->children.empty()) break;
    const HWND child = me->children.back();
    Window* cw = c.windows.Get(child);
    // A listed handle whose window is gone has no DestroyTree run to unlink it, so it is dropped
    // here.
    if (!cw) {
      me->children.pop_back();
      continue;
    }
    DestroyTree(c, *cw);
  }
  Window* me = c.windows.Get(self);
  if (!me) return;
  DropTimersOf(c, self);
  // Unlinking comes before Remove, so the parent does not keep a handle to a freed window. The
  // parent then repaints the area this child covered; the desktop is left out.
  if (Window* parent = c.Find(me->parent)) {
    auto& kids = parent->children;
    kids.erase(std::remove(kids.begin(), kids.end(), self), kids.end());
    if (parent->self != HWND_DESKTOP) InvalidateTree(c, *parent, me->rect);
  }
  if (c.focus == self) c.focus = NULLHANDLE;
  if (c.capture == self) c.capture = NULLHANDLE;
  const bool wasActive = c.activeFrame == self;
  // Both values are copied out now because ReturnActivation needs them after Remove has taken the
  // window away.
  const HWND before = me->activeBefore;
  const bool hadKeys = me->keysBefore;
  if (wasActive) c.activeFrame = NULLHANDLE;
  if (c.mainClient == self) c.mainClient = NULLHANDLE;
  if (me->hostWindow) {
    if (c.pointerWindow == me->hostWindow) c.pointerWindow = 0;
    c.host.DestroyWindow(me->hostWindow);
  }
  if (me->icon) WinDestroyPointer(me->icon);
  const bool topLevel = me->parent == HWND_DESKTOP;
  c.windows.Remove(self);
  if (topLevel) RecheckPointer(c);
  if (wasActive) ReturnActivation(c, before, hadKeys);
}

}  // namespace pm::core

using namespace pm::core;
namespace host = pm::host;

HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y,
                     LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id,
                     PVOID pCtlData, PVOID pPresParams) {
  return CreateWindowWith(hwndParent, pszClass, pszName, flStyle, x, y, cx, cy, hwndOwner,
                          hwndInsertBehind, id, pCtlData, std::nullopt, pPresParams);
}

// The window is filled in, added to the table, linked to its parent and, under the desktop, given
// a host window; only then does WM_CREATE run. A failure at any step returns NULLHANDLE. An empty
// ctlDataBytes means the length of the control data is not known, as in calls through
// WinCreateWindow.
HWND pm::core::CreateWindowWith(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x,
                                LONG y, LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind,
                                ULONG id, PVOID pCtlData, std::optional<size_t> ctlDataBytes,
                                PVOID pPresParams) {
  Context* c = Ctx();
  if (!c || !c->hmq) return NULLHANDLE;
  Window* parent = c->Find(hwndParent);
  const WindowClass* cls = c->FindClass(pszClass);
  if (!parent || !cls || parent->destroying) return NULLHANDLE;

  auto win = std::make_unique<Window>();
  win->cls = cls;
  win->proc = cls->proc;
  win->style = flStyle;
  win->classStyle = cls->style;
  win->id = id;
  win->parent = hwndParent;
  win->owner = c->Find(hwndOwner) ? hwndOwner : NULLHANDLE;
  win->rect = Representable({x, y, cx, cy});
  if (pszName) win->text = pszName;
  win->windowWords.assign(cls->windowWords, 0);
  win->ctlDataBytes = pCtlData ? ctlDataBytes : std::nullopt;
  if (IsFrameClass(cls)) {
    win->isFrame = true;
    if (pCtlData) {
      const auto fcd = FrameDataOf(pCtlData, ctlDataBytes);
      // Nothing is registered yet, so returning here just frees the object. A frame created
      // without control data is valid and keeps its default flags.
      if (!fcd) return NULLHANDLE;
      win->frameFlags = fcd->flCreateFlags;
    }
  }
  // Moving the unique_ptr leaves the object where it is, so this pointer stays good once Add
  // succeeds. If Add fails it must not be used, hence the handle test before the next access.
  Window* w = win.get();
  const HWND hwnd = c->windows.Add(std::move(win));
  if (!hwnd) return NULLHANDLE;
  w->self = hwnd;
  PlaceInZOrder(parent->children, hwnd, hwndInsertBehind);

  if (hwndParent == HWND_DESKTOP) {
    host::WindowSpec spec;
    spec.kind = HostKindOf(*w);
    spec.outer = w->rect;
    spec.shellPosition = w->frameFlags & FCF_SHELLPOSITION;
    spec.title = w->text;
    spec.className = ProgramName();
    spec.decor = DecorFromFlags(w->frameFlags);
    // The owner may be a child window, so the host window of its top-level window is used.
    if (Window* owner = c->TopLevelOf(c->windows.Get(w->owner)))
      spec.transientFor = owner->hostWindow;
    w->hostWindow = c->host.CreateWindow(spec);
    if (!w->hostWindow) {  // the host has no window for it: there is no window
      auto& kids = c->desktop.children;
      kids.erase(std::remove(kids.begin(), kids.end(), hwnd), kids.end());
      c->windows.Remove(hwnd);
      return NULLHANDLE;
    }
    w->insets = c->host.DecorInsets(w->hostWindow);
  }

  // The window as it was made, inside what the host can represent.
  const host::Rect at = w->rect;
  // The rectangle is the adjusted one, not the caller's numbers, while hwndOwner is passed as
  // given even if the lookup above stored NULLHANDLE.
  CREATESTRUCT cs{pPresParams, pCtlData, id,      hwndInsertBehind, hwndOwner, at.cy,     at.cx,
                  at.y,        at.x,     flStyle, pszName,          pszClass,  hwndParent};
  MRESULT refused = Send(*c, hwnd, WM_CREATE, pCtlData, &cs);
  w = c->windows.Get(hwnd);
  if (!w) return NULLHANDLE;
  w->ctlDataBytes.reset();
  // Any nonzero answer refuses the window. Children the procedure had already created go with it,
  // through DestroyTree.
  if (refused) {
    DestroyTree(*c, *w);
    return NULLHANDLE;
  }
  w->created = true;
  // The first size is reported as a change from 0 by 0: a 200 by 100 window gets (0, 0) and (200,
  // 100). An empty window gets no message here.
  if (at.cx > 0 && at.cy > 0 && !w->isFrame) {
    Send(*c, hwnd, WM_SIZE, MPFROM2SHORT(0, 0), MPFROM2SHORT(at.cx, at.cy));
    w = c->windows.Get(hwnd);
    if (!w) return NULLHANDLE;
  }
  // The style is read from the window again, so a change made during WM_CREATE counts.
  if (w->style & WS_VISIBLE) {
    if (w->hostWindow) {
      c->host.Show(w->hostWindow, true);
    }
    InvalidateTree(*c, *w, Bounds(*w));
  }
  return hwnd;
}

BOOL WinDestroyWindow(HWND hwnd) {
  Context* c = Ctx();
  if (!c) return FALSE;
  Window* w = c->windows.Get(hwnd);
  if (!w) return FALSE;
  // A nested call from the window's own WM_DESTROY ends at the destroying mark and still returns
  // TRUE.
  DestroyTree(*c, *w);
  return TRUE;
}

BOOL WinIsWindow(HAB hab, HWND hwnd) {
  Context* c = Ctx();
  if (!c || c->hab != hab) return FALSE;
  return c->Find(hwnd) ? TRUE : FALSE;
}
