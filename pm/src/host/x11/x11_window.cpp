// SPDX-License-Identifier: MIT
// Frames: managed top-level windows, described to the window manager through ICCCM, EWMH and
// Motif properties; their show states go through the window manager as requests. Geometry is
// in x11_geometry.cpp, the cover in x11_cover.cpp.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/x11/x11_host.h"
#include "host/x11/x11_props.h"

namespace pm::host::x11 {
namespace {

constexpr long kFrameEvents = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                              ButtonReleaseMask | PointerMotionMask | StructureNotifyMask |
                              PropertyChangeMask | FocusChangeMask;

}  // namespace

WindowId X11Host::CreateWindow(const WindowSpec& spec) {
  if (!Alive()) return 0;
  HostWindow hw;
  hw.kind = spec.kind;
  hw.decor = spec.decor;
  hw.shellPosition = spec.shellPosition;
  hw.outer = spec.outer;
  if (spec.kind == WindowKind::Cover) {
    CreateCover(hw);
  } else if (spec.kind == WindowKind::Popup) {
    CreatePopup(hw);
  } else {
    CreateFrame(hw, spec);
  }
  if (hw.xid == 0) return 0;  // the server refused it: no window
  const WindowId id = nextId_++;
  auto [it, ok] = windows_.emplace(id, std::move(hw));
  if (spec.kind == WindowKind::Frame) {
    SetTitle(id, spec.title);
    if (spec.transientFor != 0) {
      if (HostWindow* owner = Find(spec.transientFor)) {
        XSetTransientForHint(conn_.dpy(), it->second.xid, owner->xid);
      }
    }
  }
  conn_.Flush();
  return id;
}

void X11Host::CreateFrame(HostWindow& hw, const WindowSpec& spec) {
  Display* dpy = conn_.dpy();
  const Atoms& a = conn_.atoms();
  if (const auto& seen = seenInsets_[spec.decor.titleBar ? 1 : 0]) hw.insets = *seen;
  hw.content = {std::max(1, spec.outer.cx - hw.insets.left - hw.insets.right),
                std::max(1, spec.outer.cy - hw.insets.top - hw.insets.bottom)};
  XSetWindowAttributes attrs = {};
  attrs.event_mask = kFrameEvents;
  attrs.background_pixmap = None;
  int top = screen_.cy - (spec.outer.y + spec.outer.cy);
  conn_.BeginCheck();
  hw.xid = XCreateWindow(dpy, conn_.root(), spec.outer.x, top, hw.content.cx, hw.content.cy, 0,
                         CopyFromParent, InputOutput, CopyFromParent, CWEventMask | CWBackPixmap,
                         &attrs);
  if (!conn_.EndCheck()) {
    hw.xid = 0;
    return;
  }

  std::string cls(spec.className);
  std::string wmClass = cls + '\0' + cls + '\0';
  XChangeProperty(dpy, hw.xid, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(wmClass.data()),
                  static_cast<int>(wmClass.size()));
  Atom protocols[] = {a.wmDeleteWindow};
  XSetWMProtocols(dpy, hw.xid, protocols, 1);
  XWMHints wm = {};
  wm.flags = InputHint | StateHint;
  wm.input = True;
  wm.initial_state = NormalState;
  XSetWMHints(dpy, hw.xid, &wm);
  SetCardinal(dpy, hw.xid, a.netWmPid, static_cast<long>(getpid()));
  long type =
      static_cast<long>(spec.transientFor != 0 ? a.netWmWindowTypeDialog : a.netWmWindowTypeNormal);
  XChangeProperty(dpy, hw.xid, a.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&type), 1);
  if (!spec.decor.taskList) {
    long skip = static_cast<long>(a.netWmStateSkipTaskbar);
    XChangeProperty(dpy, hw.xid, a.netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&skip), 1);
  }

  XSizeHints size = {};
  size.flags = PSize | PWinGravity;
  size.width = hw.content.cx;
  size.height = hw.content.cy;
  size.win_gravity = NorthWestGravity;
  if (!spec.shellPosition) {
    size.flags |= USPosition | PPosition;
    size.x = spec.outer.x;
    size.y = top;
  }
  XSetWMNormalHints(dpy, hw.xid, &size);
  SetMotifHints(hw);
  // Ask the window manager for its decoration sizes before the window is shown.
  SendToRoot(dpy, conn_.root(), hw.xid, a.netRequestFrameExtents, {});
}

// Functions and decorations from the frame flags. Without a sizing border there are no resize
// handles; the resize function stays on when there is a maximise button, since window managers
// refuse to maximise a window they may not resize (other user resizes are undone, see
// KeepUserSize). Close comes with the system menu, as in PM: a window without one (a dialog
// with only a title bar) is left by its own keys and buttons.
void X11Host::SetMotifHints(const HostWindow& hw) {
  enum : long {
    kHintFunctions = 1,
    kHintDecorations = 2,
    kFuncResize = 2,
    kFuncMove = 4,
    kFuncMinimize = 8,
    kFuncMaximize = 16,
    kFuncClose = 32,
    kDecorBorder = 2,
    kDecorResizeH = 4,
    kDecorTitle = 8,
    kDecorMenu = 16,
    kDecorMinimize = 32,
    kDecorMaximize = 64,
  };
  const Decor& d = hw.decor;
  long functions = kFuncMove;
  long decorations = 0;
  if (d.sysMenu) functions |= kFuncClose;
  if (d.sizeBorder) functions |= kFuncResize, decorations |= kDecorResizeH | kDecorBorder;
  if (d.minButton) functions |= kFuncMinimize, decorations |= kDecorMinimize;
  if (d.maxButton) functions |= kFuncMaximize | kFuncResize, decorations |= kDecorMaximize;
  if (d.border || d.dlgBorder) decorations |= kDecorBorder;
  if (d.titleBar) decorations |= kDecorTitle;
  if (d.sysMenu) decorations |= kDecorMenu;
  long hints[5] = {kHintFunctions | kHintDecorations, functions, decorations, 0, 0};
  XChangeProperty(conn_.dpy(), hw.xid, conn_.atoms().motifWmHints, conn_.atoms().motifWmHints, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(hints), 5);
}

void X11Host::DestroyWindow(WindowId w) {
  auto it = windows_.find(w);
  if (it == windows_.end()) return;
  HostWindow* hw = &it->second;
  if (hw->gone) {
    if (hw->cursor != 0 && Alive()) XFreeCursor(conn_.dpy(), hw->cursor);
  } else if (Alive()) {
    Display* dpy = conn_.dpy();
    if (hw->keyboardGrabbed) XUngrabKeyboard(dpy, CurrentTime);
    if (hw->pointerGrabbed) XUngrabPointer(dpy, CurrentTime);
    hw->surface.reset();
    XDestroyWindow(dpy, hw->xid);
    if (hw->cursor != 0) XFreeCursor(dpy, hw->cursor);
    conn_.Flush();
    if (hw->kind == WindowKind::Cover) ReturnFocus();
  } else if (hw->surface) {
    hw->surface->Abandon();
  }
  windows_.erase(w);
}

void X11Host::SetNetState(HostWindow& hw, Atom a, Atom b, bool on) {
  Display* dpy = conn_.dpy();
  const Atom state = conn_.atoms().netWmState;
  if (hw.shown) {
    SendToRoot(dpy, conn_.root(), hw.xid, state, {on ? 1L : 0L, long(a), long(b), 1L});
    return;
  }
  // Withdrawn: the window manager reads the initial state from the property when it is shown.
  // (Once shown, even iconified, the property is the window manager's to write.)
  std::vector<long> atoms = GetLongs(dpy, hw.xid, state, XA_ATOM);
  std::erase_if(atoms, [&](long x) { return x == long(a) || x == long(b); });
  if (on) atoms.insert(atoms.end(), {long(a), long(b)});
  XChangeProperty(dpy, hw.xid, state, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(atoms.data()),
                  static_cast<int>(atoms.size()));
}

void X11Host::SetShowState(WindowId w, ShowState state) {
  HostWindow* hw = Find(w);
  if (hw == nullptr || !Alive()) return;
  if (hw->kind == WindowKind::Cover) {
    // Always over the whole root; it reports the state asked for, but is never iconified.
    if (state != ShowState::Minimized) hw->state = state;
    return;
  }
  if (hw->kind == WindowKind::Popup) return;
  Display* dpy = conn_.dpy();
  const Atoms& a = conn_.atoms();
  switch (state) {
    case ShowState::Minimized:
      hw->minimizeRequested = true;
      if (hw->mapped) {
        XIconifyWindow(dpy, hw->xid, conn_.screen());
      } else {
        XWMHints wm = {};
        wm.flags = InputHint | StateHint;
        wm.input = True;
        wm.initial_state = IconicState;
        XSetWMHints(dpy, hw->xid, &wm);
      }
      break;
    case ShowState::Maximized:
    case ShowState::Normal:
      // De-iconifying is mapping the unmapped window (ICCCM). While the iconify is still on
      // its way the window is mapped and a map request would be lost: map it once the window
      // manager has unmapped it.
      if (hw->state == ShowState::Minimized || hw->minimizeRequested) {
        if (hw->mapped) {
          hw->restoreOnUnmap = true;
        } else {
          XMapWindow(dpy, hw->xid);
        }
      }
      hw->minimizeRequested = false;
      SetNetState(*hw, a.netWmStateMaxVert, a.netWmStateMaxHorz, state == ShowState::Maximized);
      break;
  }
  conn_.Flush();
}

void X11Host::Show(WindowId w, bool visible) {
  HostWindow* hw = Find(w);
  if (hw == nullptr || !Alive()) return;
  Display* dpy = conn_.dpy();
  hw->restoreOnUnmap = false;
  hw->shown = visible;
  if (hw->kind == WindowKind::Popup) {
    ShowPopup(*hw, visible);
    return;
  }
  if (visible) {
    // Without a window manager nobody focuses new windows, and the keys would go wherever the
    // pointer is: a frame takes the focus itself when it reaches the screen.
    if (hw->kind == WindowKind::Frame && !WindowManagerRuns()) hw->focusOnMap = true;
    XMapRaised(dpy, hw->xid);
  } else if (hw->kind == WindowKind::Frame) {
    XWithdrawWindow(dpy, hw->xid, conn_.screen());
  } else {
    XUnmapWindow(dpy, hw->xid);
  }
  conn_.Flush();
}

void X11Host::SetTitle(WindowId w, std::string_view title) {
  HostWindow* hw = Find(w);
  if (hw == nullptr || !Alive() || hw->kind != WindowKind::Frame) return;
  Display* dpy = conn_.dpy();
  const Atoms& a = conn_.atoms();
  // WM_NAME's STRING type is Latin-1, as our titles are.
  std::string latin1(title);
  std::string utf8 = Latin1ToUtf8(title);
  SetText(dpy, hw->xid, XA_WM_NAME, XA_STRING, latin1);
  SetText(dpy, hw->xid, XA_WM_ICON_NAME, XA_STRING, latin1);
  SetText(dpy, hw->xid, a.netWmName, a.utf8String, utf8);
  SetText(dpy, hw->xid, a.netWmIconName, a.utf8String, utf8);
  conn_.Flush();
}

void X11Host::SetIcon(WindowId w, const Image& icon) {
  HostWindow* hw = Find(w);
  if (hw == nullptr || !Alive()) return;
  Display* dpy = conn_.dpy();
  Atom prop = conn_.atoms().netWmIcon;
  size_t n = static_cast<size_t>(std::max(0, icon.cx)) * static_cast<size_t>(std::max(0, icon.cy));
  if (n == 0 || icon.pixels.size() < n) {
    XDeleteProperty(dpy, hw->xid, prop);
    return;
  }
  // Width, height, then ARGB pixels; format-32 data travels as an array of long.
  std::vector<long> data;
  data.reserve(n + 2);
  data.push_back(icon.cx);
  data.push_back(icon.cy);
  for (size_t i = 0; i < n; ++i) data.push_back(static_cast<long>(icon.pixels[i]));
  XChangeProperty(dpy, hw->xid, prop, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(data.data()),
                  static_cast<int>(data.size()));
  conn_.Flush();
}

void X11Host::SetEnabled(WindowId, bool) {
  // The core withholds input from a disabled window itself; X needs nothing.
}

}  // namespace pm::host::x11
