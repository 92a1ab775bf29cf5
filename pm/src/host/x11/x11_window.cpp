// Host windows: frames (managed top-level windows described to the window manager through
// ICCCM/EWMH/Motif properties) and the cover (one override-redirect window over the root).
// Geometry flows in from SetOuterRect and out through Report as Configured.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/x11/x11_host.h"

namespace pm::host::x11 {
namespace {

constexpr long kFrameEvents = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                              ButtonReleaseMask | PointerMotionMask | StructureNotifyMask |
                              PropertyChangeMask | FocusChangeMask;
constexpr unsigned kGrabPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
constexpr uint32_t kGrabRetryMs = 1000;

std::string Latin1ToUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (char c : s) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
    } else {
      out.push_back(static_cast<char>(0xC0 | (b >> 6)));
      out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
  return out;
}

void SetText(Display* dpy, Window w, Atom prop, Atom type, const std::string& text) {
  XChangeProperty(dpy, w, prop, type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()),
                  static_cast<int>(text.size()));
}

void SetCardinal(Display* dpy, Window w, Atom prop, long value) {
  XChangeProperty(dpy, w, prop, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&value), 1);
}

// Reads a format-32 property into `out`; Xlib hands 32-bit items over as longs.
std::vector<long> GetLongs(Display* dpy, Window w, Atom prop, Atom type) {
  Atom actual = 0;
  int format = 0;
  unsigned long n = 0;
  unsigned long rest = 0;
  unsigned char* data = nullptr;
  std::vector<long> out;
  if (XGetWindowProperty(dpy, w, prop, 0, 64, False, type, &actual, &format, &n, &rest, &data) ==
          Success &&
      data != nullptr) {
    if (format == 32) {
      const long* items = reinterpret_cast<const long*>(data);
      out.assign(items, items + n);
    }
    XFree(data);
  }
  return out;
}

void SendToRoot(Display* dpy, Window root, Window w, Atom type, std::initializer_list<long> l) {
  XEvent ev = {};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = type;
  ev.xclient.format = 32;
  int i = 0;
  for (long v : l) ev.xclient.data.l[i++] = v;
  XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
}

}  // namespace

WindowId X11Host::CreateWindow(const WindowSpec& spec) {
  if (!Alive()) return 0;
  WindowId id = nextId_++;
  HostWindow hw;
  hw.kind = spec.kind;
  hw.decor = spec.decor;
  hw.shellPosition = spec.shellPosition;
  hw.outer = spec.outer;
  if (spec.kind == WindowKind::Cover) {
    CreateCover(hw);
  } else {
    CreateFrame(hw, spec);
  }
  auto [it, ok] = windows_.emplace(id, std::move(hw));
  if (spec.kind == WindowKind::Frame) {
    SetTitle(id, spec.title);
    if (spec.transientFor != 0) {
      if (HostWindow* owner = Find(spec.transientFor)) {
        XSetTransientForHint(conn_.dpy(), it->second.xid, owner->xid);
      }
    }
  }
  XFlush(conn_.dpy());
  return id;
}

void X11Host::CreateFrame(HostWindow& hw, const WindowSpec& spec) {
  Display* dpy = conn_.dpy();
  const Atoms& a = conn_.atoms();
  hw.content = {std::max(1, spec.outer.cx), std::max(1, spec.outer.cy)};
  XSetWindowAttributes attrs = {};
  attrs.event_mask = kFrameEvents;
  attrs.background_pixmap = None;
  int top = screen_.cy - (spec.outer.y + spec.outer.cy);
  hw.xid = XCreateWindow(dpy, conn_.root(), spec.outer.x, top, hw.content.cx, hw.content.cy, 0,
                         CopyFromParent, InputOutput, CopyFromParent, CWEventMask | CWBackPixmap,
                         &attrs);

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
// KeepUserSize).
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
  long functions = kFuncMove | kFuncClose;
  long decorations = 0;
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

void X11Host::CreateCover(HostWindow& hw) {
  Display* dpy = conn_.dpy();
  hw.outer = {0, 0, screen_.cx, screen_.cy};
  hw.content = {screen_.cx, screen_.cy};
  XSetWindowAttributes attrs = {};
  attrs.override_redirect = True;
  // The server paints it black the moment it is mapped, before any paint of ours.
  attrs.background_pixel = BlackPixel(dpy, conn_.screen());
  attrs.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                     ButtonReleaseMask | PointerMotionMask | StructureNotifyMask | FocusChangeMask;
  hw.xid =
      XCreateWindow(dpy, conn_.root(), 0, 0, screen_.cx, screen_.cy, 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attrs);
  SetCardinal(dpy, hw.xid, conn_.atoms().netWmBypassCompositor, 1);
}

void X11Host::DestroyWindow(WindowId w) {
  HostWindow* hw = Find(w);
  if (hw == nullptr) return;
  if (Alive()) {
    Display* dpy = conn_.dpy();
    if (hw->keyboardGrabbed) XUngrabKeyboard(dpy, CurrentTime);
    if (hw->pointerGrabbed) XUngrabPointer(dpy, CurrentTime);
    hw->surface.reset();
    XDestroyWindow(dpy, hw->xid);
    if (hw->cursor != 0) XFreeCursor(dpy, hw->cursor);
    XFlush(dpy);
  } else if (hw->surface) {
    hw->surface->Abandon();
  }
  windows_.erase(w);
}

Insets X11Host::DecorInsets(WindowId w) {
  HostWindow* hw = Find(w);
  return hw == nullptr ? Insets{} : hw->insets;
}

void X11Host::SetOuterRect(WindowId w, const Rect& outer) {
  HostWindow* hw = Find(w);
  if (hw == nullptr || !Alive() || hw->kind == WindowKind::Cover) return;
  bool moved = outer.x != hw->outer.x || outer.y != hw->outer.y;
  hw->outer = outer;
  Size want = {std::max(1, outer.cx - hw->insets.left - hw->insets.right),
               std::max(1, outer.cy - hw->insets.top - hw->insets.bottom)};
  hw->content = want;
  hw->pendingResize = true;
  Display* dpy = conn_.dpy();
  // Same position: resize only, so a placement the window manager chose is not undone.
  if (moved) {
    int top = screen_.cy - (outer.y + outer.cy);
    XMoveResizeWindow(dpy, hw->xid, outer.x, top, want.cx, want.cy);
  } else {
    XResizeWindow(dpy, hw->xid, want.cx, want.cy);
  }
  XFlush(dpy);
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
  XFlush(dpy);
}

void X11Host::Show(WindowId w, bool visible) {
  HostWindow* hw = Find(w);
  if (hw == nullptr || !Alive()) return;
  Display* dpy = conn_.dpy();
  hw->restoreOnUnmap = false;
  hw->shown = visible;
  if (visible) {
    XMapRaised(dpy, hw->xid);
  } else if (hw->kind == WindowKind::Frame) {
    XWithdrawWindow(dpy, hw->xid, conn_.screen());
  } else {
    XUnmapWindow(dpy, hw->xid);
  }
  XFlush(dpy);
}

void X11Host::SetTitle(WindowId w, std::string_view title) {
  HostWindow* hw = Find(w);
  if (hw == nullptr || !Alive() || hw->kind == WindowKind::Cover) return;
  Display* dpy = conn_.dpy();
  const Atoms& a = conn_.atoms();
  // WM_NAME's STRING type is Latin-1, as our titles are.
  std::string latin1(title);
  std::string utf8 = Latin1ToUtf8(title);
  SetText(dpy, hw->xid, XA_WM_NAME, XA_STRING, latin1);
  SetText(dpy, hw->xid, XA_WM_ICON_NAME, XA_STRING, latin1);
  SetText(dpy, hw->xid, a.netWmName, a.utf8String, utf8);
  SetText(dpy, hw->xid, a.netWmIconName, a.utf8String, utf8);
  XFlush(dpy);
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
  XFlush(dpy);
}

void X11Host::Activate(WindowId w) {
  HostWindow* hw = Find(w);
  if (hw == nullptr || !Alive()) return;
  Display* dpy = conn_.dpy();
  XRaiseWindow(dpy, hw->xid);
  if (hw->kind == WindowKind::Cover) {
    hw->wantGrab = true;
    hw->grabUntil = NowMs() + kGrabRetryMs;
    TryGrabs(NowMs());
  } else {
    SendToRoot(dpy, conn_.root(), hw->xid, conn_.atoms().netActiveWindow, {1L, CurrentTime, 0L});
    if (hw->mapped) XSetInputFocus(dpy, hw->xid, RevertToParent, CurrentTime);
  }
  XFlush(dpy);
}

// Another client (a menu, another locker) may hold a grab for a moment; retry from the wait
// until kGrabRetryMs have passed, then give up quietly: the screen is black anyway.
void X11Host::TryGrabs(uint32_t now) {
  if (!Alive()) return;
  Display* dpy = conn_.dpy();
  for (auto& [id, hw] : windows_) {
    if (!hw.wantGrab) continue;
    if (static_cast<int32_t>(now - hw.grabUntil) > 0) {
      hw.wantGrab = false;
      continue;
    }
    if (!hw.keyboardGrabbed) {
      hw.keyboardGrabbed = XGrabKeyboard(dpy, hw.xid, True, GrabModeAsync, GrabModeAsync,
                                         CurrentTime) == GrabSuccess;
      if (hw.keyboardGrabbed) XSetInputFocus(dpy, hw.xid, RevertToParent, CurrentTime);
    }
    if (!hw.pointerGrabbed) {
      hw.pointerGrabbed = XGrabPointer(dpy, hw.xid, False, kGrabPointerEvents, GrabModeAsync,
                                       GrabModeAsync, None, hw.cursor, CurrentTime) == GrabSuccess;
    }
    if (hw.keyboardGrabbed && hw.pointerGrabbed) hw.wantGrab = false;
  }
}

bool X11Host::GrabPending() const {
  return std::any_of(windows_.begin(), windows_.end(),
                     [](const auto& p) { return p.second.wantGrab; });
}

void X11Host::RaiseCovers() {
  for (auto& [id, hw] : windows_) {
    if (hw.kind == WindowKind::Cover && hw.mapped) XRaiseWindow(conn_.dpy(), hw.xid);
  }
}

void X11Host::SetEnabled(WindowId, bool) {
  // The core withholds input from a disabled window itself; X needs nothing.
}

void X11Host::SetCursor(WindowId w, const Image& image, Point hotSpot) {
  HostWindow* hw = Find(w);
  if (hw == nullptr || !Alive()) return;
  Display* dpy = conn_.dpy();
  Cursor cursor = None;
  Pixmap pm = 0;
  Picture pic = 0;
  if (UploadArgb(dpy, conn_.root(), image, pm, pic)) {
    // The hot spot is in PM terms: measured from the image's lower-left corner.
    auto hx = static_cast<unsigned>(std::clamp(hotSpot.x, 0, image.cx - 1));
    auto hy = static_cast<unsigned>(std::clamp(image.cy - 1 - hotSpot.y, 0, image.cy - 1));
    cursor = XRenderCreateCursor(dpy, pic, hx, hy);
    XRenderFreePicture(dpy, pic);
    XFreePixmap(dpy, pm);
  }
  if (cursor != None) {
    XDefineCursor(dpy, hw->xid, cursor);
  } else {
    XUndefineCursor(dpy, hw->xid);
  }
  if (hw->pointerGrabbed) XChangeActivePointerGrab(dpy, kGrabPointerEvents, cursor, CurrentTime);
  if (hw->cursor != 0) XFreeCursor(dpy, hw->cursor);
  hw->cursor = cursor;
  XFlush(dpy);
}

Surface* X11Host::BeginPaint(WindowId w) {
  HostWindow* hw = Find(w);
  if (hw == nullptr) return nullptr;
  if (!Alive()) return &nullSurface_;
  if (!hw->surface) {
    hw->surface = std::make_unique<WindowSurface>(
        conn_.dpy(), hw->xid, DefaultVisual(conn_.dpy(), conn_.screen()), *glyphs_);
  }
  hw->surface->Begin(hw->content.cy);
  return hw->surface.get();
}

void X11Host::EndPaint(WindowId w) {
  if (Find(w) != nullptr && Alive()) XFlush(conn_.dpy());
}

void X11Host::ReadFrameExtents(HostWindow& hw) {
  std::vector<long> e = GetLongs(conn_.dpy(), hw.xid, conn_.atoms().netFrameExtents, XA_CARDINAL);
  if (e.size() < 4) return;
  hw.insets = {static_cast<int32_t>(e[0]), static_cast<int32_t>(e[1]), static_cast<int32_t>(e[2]),
               static_cast<int32_t>(e[3])};
}

void X11Host::ReadState(HostWindow& hw) {
  const Atoms& a = conn_.atoms();
  std::vector<long> net = GetLongs(conn_.dpy(), hw.xid, a.netWmState, XA_ATOM);
  auto has = [&](Atom x) { return std::find(net.begin(), net.end(), long(x)) != net.end(); };
  std::vector<long> icccm = GetLongs(conn_.dpy(), hw.xid, a.wmState, a.wmState);
  // WM_STATE is the authority where the window manager sets it.
  bool iconic = icccm.empty() ? has(a.netWmStateHidden) : icccm[0] == IconicState;
  if (iconic) {
    hw.state = ShowState::Minimized;
  } else if (has(a.netWmStateMaxVert) && has(a.netWmStateMaxHorz)) {
    hw.state = ShowState::Maximized;
  } else {
    hw.state = ShowState::Normal;
  }
}

// A frame without a sizing border keeps its size while in the normal state: a resize by the
// user (possible through the window manager's keyboard or mouse bindings) is undone.
void X11Host::KeepUserSize(HostWindow& hw) {
  if (hw.kind != WindowKind::Frame || hw.decor.sizeBorder || hw.pendingResize) return;
  ReadState(hw);  // the state may have changed together with the size (maximise)
  FitContent(hw);
}

// Keeps the outer size as requested when the decorations become known or change.
void X11Host::FitContent(HostWindow& hw) {
  if (hw.kind != WindowKind::Frame || hw.state != ShowState::Normal) return;
  Size want = {std::max(1, hw.outer.cx - hw.insets.left - hw.insets.right),
               std::max(1, hw.outer.cy - hw.insets.top - hw.insets.bottom)};
  if (want == hw.content) return;
  hw.content = want;
  hw.pendingResize = true;
  XResizeWindow(conn_.dpy(), hw.xid, want.cx, want.cy);
}

void X11Host::Report(WindowId id, HostWindow& hw, HostEvents& sink) {
  Rect outer = hw.outer;
  if (hw.kind == WindowKind::Cover) {
    outer = {0, 0, screen_.cx, screen_.cy};
  } else if (hw.mapped) {
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(conn_.dpy(), hw.xid, conn_.root(), 0, 0, &x, &y, &child);
    // While our own resize is on its way, report the size it will give, not the old one.
    int cx = hw.pendingResize ? hw.outer.cx : hw.content.cx + hw.insets.left + hw.insets.right;
    int cy = hw.pendingResize ? hw.outer.cy : hw.content.cy + hw.insets.top + hw.insets.bottom;
    int top = y - hw.insets.top;
    outer = {x - hw.insets.left, screen_.cy - (top + cy), cx, cy};
    if (hw.state == ShowState::Normal) {
      hw.outer.x = outer.x;
      hw.outer.y = outer.y;
      if (!hw.pendingResize) hw.outer = outer;
    }
  }
  if (hw.reported && outer == hw.reportedOuter && hw.insets == hw.reportedInsets &&
      hw.state == hw.reportedState) {
    return;
  }
  hw.reported = true;
  hw.reportedOuter = outer;
  hw.reportedInsets = hw.insets;
  hw.reportedState = hw.state;
  sink.Configured(id, outer, hw.insets, hw.state);
}

}  // namespace pm::host::x11
