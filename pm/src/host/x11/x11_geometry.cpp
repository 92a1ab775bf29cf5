// SPDX-License-Identifier: MIT
// Geometry of host windows: the requested outer rectangle in, the window manager's frame
// extents and state read back, and Configured out when any of them changed.
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <vector>

#include "host/x11/x11_host.h"
#include "host/x11/x11_props.h"

namespace pm::host::x11 {

Insets X11Host::DecorInsets(WindowId w) {
  HostWindow* hw = Find(w);
  return hw == nullptr ? Insets{} : hw->insets;
}

void X11Host::SetOuterRect(WindowId w, const Rect& outer) {
  HostWindow* hw = Find(w);
  if (hw == nullptr || !Alive() || hw->kind == WindowKind::Cover) return;
  if (hw->kind == WindowKind::Popup) {
    PlacePopup(*hw, outer);
    return;
  }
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
  conn_.Flush();
}

void X11Host::ReadFrameExtents(HostWindow& hw) {
  std::vector<long> e = GetLongs(conn_.dpy(), hw.xid, conn_.atoms().netFrameExtents, XA_CARDINAL);
  if (e.size() < 4) return;
  hw.insets = {static_cast<int32_t>(e[0]), static_cast<int32_t>(e[1]), static_cast<int32_t>(e[2]),
               static_cast<int32_t>(e[3])};
  seenInsets_[hw.decor.titleBar ? 1 : 0] = hw.insets;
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
    hw.minimizeRequested = false;  // done; a restore by the user must not iconify it again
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
  } else if (hw.kind == WindowKind::Popup) {
    outer = hw.outer;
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
