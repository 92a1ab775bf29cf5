// SPDX-License-Identifier: MIT
// Frames: managed top-level windows, described to the window manager through ICCCM, EWMH and
// Motif properties; their show states go through the window manager as requests. Geometry is
// in x11_geometry.cpp, the cover in x11_cover.cpp.
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/x11/x11_host.h"
#include "host/x11/x11_props.h"
#include "host/x11/x11_reply.h"
#include "host/x11/x11_wire_fit.h"
#include "host/x11/x11_wm_hints.h"

namespace pm::host::x11 {
namespace {

constexpr uint32_t kFrameEvents =
    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
    XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_FOCUS_CHANGE;

}  // namespace

// A frame of one size: no sizing border, and no maximise button either, unless the window
// manager maximises no window (a tiling one: it has no maximised state), where the button can
// do nothing anyway. A frame that can be maximised has two sizes, and window managers maximise
// no window of a fixed size. Window managers then offer no resizing (openbox draws no grips),
// and tiling ones float it at that size (i3).
bool X11Host::FixedSize(const Decor& d) const {
  return !d.sizeBorder && (!d.maxButton || !wmMaximises_);
}

// A window manager that came, or another that took over, may maximise where the one before did
// not: the frames say again what they are. (One that reads the hints as it takes over the
// windows may have read them before this.)
void X11Host::HintFixedSizes() {
  for (auto& [id, hw] : windows_) {
    if (hw.kind != WindowKind::Frame || hw.gone || FixedSize(hw.decor) == hw.hintedFixed) continue;
    hw.hintedFixed = !hw.hintedFixed;
    hw.hintedSize = hw.content;
    WriteNormalHints(conn_.xcb(), hw.xid, FrameSizeHints(hw.content, hw.hintedAt, hw.hintedFixed));
  }
}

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
        const uint32_t ownerXid[] = {owner->xid};
        SetItems(conn_.xcb(), it->second.xid, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, ownerXid);
      }
    }
  }
  conn_.Flush();
  return id;
}

void X11Host::CreateFrame(HostWindow& hw, const WindowSpec& spec) {
  xcb_connection_t* c = conn_.xcb();
  const Atoms& a = conn_.atoms();
  if (const auto& seen = seenInsets_[spec.decor.titleBar ? 1 : 0]) hw.insets = *seen;
  hw.content = {std::max(1, spec.outer.cx - hw.insets.left - hw.insets.right),
                std::max(1, spec.outer.cy - hw.insets.top - hw.insets.bottom)};
  const int64_t top = int64_t{screen_.cy} - (int64_t{spec.outer.y} + spec.outer.cy);
  const WireRect r = ToWire(spec.outer.x, top, hw.content.cx, hw.content.cy);
  hw.content = {r.cx, r.cy};
  const uint32_t values[] = {XCB_BACK_PIXMAP_NONE, kFrameEvents};
  const xcb_window_t xid = xcb_generate_id(c);
  // Checked: the server answers before the call returns, so a refused window is no window.
  if (Check(c,
            xcb_create_window_checked(c, XCB_COPY_FROM_PARENT, xid, conn_.root(), r.x, r.y, r.cx,
                                      r.cy, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                                      XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, values))) {
    return;
  }
  if (!Alive()) return;
  hw.xid = xid;
  hw.inParent = {r.x, r.y};

  // Instance and class, each ended by a NUL.
  std::string cls(spec.className);
  std::string wmClass = cls + '\0' + cls + '\0';
  SetText(c, xid, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, wmClass);
  const uint32_t protocols[] = {a.wmDeleteWindow};
  SetItems(c, xid, a.wmProtocols, XCB_ATOM_ATOM, protocols);
  SetWmHints(hw, false);
  const uint32_t pid[] = {static_cast<uint32_t>(getpid())};
  SetItems(c, xid, a.netWmPid, XCB_ATOM_CARDINAL, pid);
  const uint32_t type[] = {spec.transientFor != 0 ? a.netWmWindowTypeDialog
                                                  : a.netWmWindowTypeNormal};
  SetItems(c, xid, a.netWmWindowType, XCB_ATOM_ATOM, type);
  if (!spec.decor.taskList) {
    const uint32_t skip[] = {a.netWmStateSkipTaskbar};
    SetItems(c, xid, a.netWmState, XCB_ATOM_ATOM, skip);
  }

  // The program's size, and its position unless the shell chooses one.
  hw.hintedSize = hw.content;
  if (!spec.shellPosition) hw.hintedAt = Point{r.x, r.y};
  hw.hintedFixed = FixedSize(spec.decor);
  WriteNormalHints(c, xid, FrameSizeHints(hw.content, hw.hintedAt, hw.hintedFixed));
  SetMotifHints(hw);
  // Ask the window manager for its decoration sizes before the window is shown.
  SendToRoot(c, conn_.root(), xid, a.netRequestFrameExtents, {});
}

// A fixed size is told again before each other size the frame asks for, with the position as
// first told: a window manager that reads the hints only as it maps the window places it there.
void X11Host::HintSize(HostWindow& hw, Size content) {
  if (hw.kind != WindowKind::Frame || !hw.hintedFixed || content == hw.hintedSize) return;
  hw.hintedSize = content;
  WriteNormalHints(conn_.xcb(), hw.xid, FrameSizeHints(content, hw.hintedAt, true));
}

void X11Host::SetWmHints(const HostWindow& hw, bool iconic) {
  WriteWmHints(conn_.xcb(), hw.xid, true, iconic ? WmShowState::Iconic : WmShowState::Normal);
}

// Functions and decorations from the frame flags. Without a sizing border there are no resize
// handles; the resize function stays on when there is a maximise button, since window managers
// refuse to maximise a window they may not resize (other user resizes are undone, see
// KeepUserSize). Close comes with the system menu, as in PM: a window without one (a dialog
// with only a title bar) is left by its own keys and buttons.
void X11Host::SetMotifHints(const HostWindow& hw) {
  enum : uint32_t {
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
  uint32_t functions = kFuncMove;
  uint32_t decorations = 0;
  if (d.sysMenu) functions |= kFuncClose;
  if (d.sizeBorder) functions |= kFuncResize, decorations |= kDecorResizeH | kDecorBorder;
  if (d.minButton) functions |= kFuncMinimize, decorations |= kDecorMinimize;
  if (d.maxButton) functions |= kFuncMaximize | kFuncResize, decorations |= kDecorMaximize;
  if (d.border || d.dlgBorder) decorations |= kDecorBorder;
  if (d.titleBar) decorations |= kDecorTitle;
  if (d.sysMenu) decorations |= kDecorMenu;
  const uint32_t hints[5] = {kHintFunctions | kHintDecorations, functions, decorations, 0, 0};
  SetItems(conn_.xcb(), hw.xid, conn_.atoms().motifWmHints, conn_.atoms().motifWmHints, hints);
}

void X11Host::DestroyWindow(WindowId w) {
  auto it = windows_.find(w);
  if (it == windows_.end()) return;
  HostWindow* hw = &it->second;
  xcb_connection_t* c = conn_.xcb();
  if (hw->gone) {
    if (hw->cursor != 0 && Alive()) xcb_free_cursor(c, hw->cursor);
  } else if (Alive()) {
    if (hw->keyboardGrabbed) xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    if (hw->pointerGrabbed) xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    hw->surface.reset();
    xcb_destroy_window(c, hw->xid);
    if (hw->cursor != 0) xcb_free_cursor(c, hw->cursor);
    conn_.Flush();
    if (hw->kind == WindowKind::Cover) ReturnFocus();
  } else if (hw->surface) {
    hw->surface->Abandon();
  }
  windows_.erase(w);
}

void X11Host::SetNetState(HostWindow& hw, xcb_atom_t a, xcb_atom_t b, bool on) {
  xcb_connection_t* c = conn_.xcb();
  const xcb_atom_t state = conn_.atoms().netWmState;
  if (hw.shown) {
    SendToRoot(c, conn_.root(), hw.xid, state, {on ? 1u : 0u, a, b, 1u});
    return;
  }
  // Withdrawn: the window manager reads the initial state from the property when it is shown.
  // (Once shown, even iconified, the property is the window manager's to write.)
  const Property now = GetProperty(c, hw.xid, state, XCB_ATOM_ATOM);
  std::vector<uint32_t> atoms;
  for (size_t i = 0; i < now.value().Count32(); ++i) {
    const uint32_t x = now.value().Item32(i);
    if (x != a && x != b) atoms.push_back(x);
  }
  if (on) atoms.insert(atoms.end(), {a, b});
  SetItems(c, hw.xid, state, XCB_ATOM_ATOM, atoms);
}

// ICCCM's iconify request: WM_CHANGE_STATE to the root.
void X11Host::Iconify(const HostWindow& hw) {
  SendToRoot(conn_.xcb(), conn_.root(), hw.xid, conn_.atoms().wmChangeState,
             {static_cast<uint32_t>(WmShowState::Iconic)});
}

void X11Host::Raise(xcb_window_t xid) {
  const uint32_t above[] = {XCB_STACK_MODE_ABOVE};
  xcb_configure_window(conn_.xcb(), xid, XCB_CONFIG_WINDOW_STACK_MODE, above);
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
  const Atoms& a = conn_.atoms();
  switch (state) {
    case ShowState::Minimized:
      hw->minimizeRequested = true;
      if (hw->mapped) {
        Iconify(*hw);
      } else {
        SetWmHints(*hw, true);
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
          xcb_map_window(conn_.xcb(), hw->xid);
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
  xcb_connection_t* c = conn_.xcb();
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
    Raise(hw->xid);
    xcb_map_window(c, hw->xid);
  } else {
    xcb_unmap_window(c, hw->xid);
    if (hw->kind == WindowKind::Frame) {
      // ICCCM's withdrawal: the unmap, and a synthetic UnmapNotify to the root for a window
      // manager that keeps the window iconified (unmapped already).
      xcb_unmap_notify_event_t ev = {};
      ev.response_type = XCB_UNMAP_NOTIFY;
      ev.event = conn_.root();
      ev.window = hw->xid;
      xcb_send_event(c, 0, conn_.root(),
                     XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                     reinterpret_cast<const char*>(&ev));
    }
  }
  conn_.Flush();
}

void X11Host::SetTitle(WindowId w, std::string_view title) {
  HostWindow* hw = Find(w);
  if (hw == nullptr || !Alive() || hw->kind != WindowKind::Frame) return;
  xcb_connection_t* c = conn_.xcb();
  const Atoms& a = conn_.atoms();
  // WM_NAME's STRING type is Latin-1, as our titles are.
  const std::string utf8 = Latin1ToUtf8(title);
  SetText(c, hw->xid, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, title);
  SetText(c, hw->xid, XCB_ATOM_WM_ICON_NAME, XCB_ATOM_STRING, title);
  SetText(c, hw->xid, a.netWmName, a.utf8String, utf8);
  SetText(c, hw->xid, a.netWmIconName, a.utf8String, utf8);
  conn_.Flush();
}

void X11Host::SetIcon(WindowId w, const Image& icon) {
  HostWindow* hw = Find(w);
  if (hw == nullptr || !Alive()) return;
  xcb_connection_t* c = conn_.xcb();
  const xcb_atom_t prop = conn_.atoms().netWmIcon;
  size_t n = static_cast<size_t>(std::max(0, icon.cx)) * static_cast<size_t>(std::max(0, icon.cy));
  if (n == 0 || icon.pixels.size() < n) {
    xcb_delete_property(c, hw->xid, prop);
    return;
  }
  // Width, height, then ARGB pixels.
  std::vector<uint32_t> data;
  data.reserve(n + 2);
  data.push_back(static_cast<uint32_t>(icon.cx));
  data.push_back(static_cast<uint32_t>(icon.cy));
  for (size_t i = 0; i < n; ++i) data.push_back(icon.pixels[i]);
  SetItems(c, hw->xid, prop, XCB_ATOM_CARDINAL, data);
  conn_.Flush();
}

void X11Host::SetEnabled(WindowId, bool) {
  // The core withholds input from a disabled window itself; X needs nothing.
}

}  // namespace pm::host::x11
