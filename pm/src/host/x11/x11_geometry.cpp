// SPDX-License-Identifier: MIT
// Geometry of host windows: the requested outer rectangle in, the window manager's frame
// extents and state read back, and Configured out when any of them changed.
#include <algorithm>

#include "host/x11/x11_host.h"
#include "host/x11/x11_props.h"
#include "host/x11/x11_wire_fit.h"
#include "host/x11/x11_wm_hints.h"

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
  hw->sizeImposed = false;
  hw->refusals = 0;
  const int64_t top = int64_t{screen_.cy} - (int64_t{outer.y} + outer.cy);
  const WireRect r = ToWire(outer.x, top, int64_t{outer.cx} - hw->insets.left - hw->insets.right,
                            int64_t{outer.cy} - hw->insets.top - hw->insets.bottom);
  hw->content = {r.cx, r.cy};
  hw->pendingResize = true;
  // Same position: resize only, so a placement the window manager chose is not undone.
  if (moved) {
    HintSize(*hw, hw->content);
    const uint32_t values[] = {static_cast<uint32_t>(r.x), static_cast<uint32_t>(r.y), r.cx, r.cy};
    xcb_configure_window(conn_.xcb(), hw->xid,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
  } else {
    Resize(*hw, hw->content);
  }
  conn_.Flush();
}

void X11Host::Resize(HostWindow& hw, Size content) {
  HintSize(hw, content);
  const WireRect r = ToWire(0, 0, content.cx, content.cy);
  const uint32_t values[] = {r.cx, r.cy};
  xcb_configure_window(conn_.xcb(), hw.xid, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                       values);
}

void X11Host::ReadFrameExtents(HostWindow& hw) {
  const Property p =
      GetProperty(conn_.xcb(), hw.xid, conn_.atoms().netFrameExtents, XCB_ATOM_CARDINAL);
  const std::optional<Insets> extents = FrameExtents(p.value(), screen_);
  if (!extents) return;
  hw.insets = *extents;
  seenInsets_[hw.decor.titleBar ? 1 : 0] = hw.insets;
}

void X11Host::ReadState(HostWindow& hw) {
  const Atoms& a = conn_.atoms();
  xcb_connection_t* c = conn_.xcb();
  // Both questions go out before either answer is awaited: one round trip.
  const PropertyAsked netAsked = AskProperty(c, hw.xid, a.netWmState, XCB_ATOM_ATOM);
  const PropertyAsked icccmAsked = AskProperty(c, hw.xid, a.wmState, a.wmState);
  const Property net = TakeProperty(c, netAsked);
  const Property icccm = TakeProperty(c, icccmAsked);
  auto has = [&](xcb_atom_t x) { return HasAtom(net.value(), x); };
  // WM_STATE is the authority where the window manager sets it.
  const std::optional<uint32_t> wmState = WmState(icccm.value());
  const bool iconic =
      wmState ? *wmState == static_cast<uint32_t>(WmShowState::Iconic) : has(a.netWmStateHidden);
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
// user (possible through the window manager's keyboard or mouse bindings) is undone. A move,
// which keeps the size, asks nothing.
void X11Host::KeepUserSize(HostWindow& hw) {
  if (hw.kind != WindowKind::Frame || hw.decor.sizeBorder || hw.pendingResize || hw.sizeImposed)
    return;
  if (hw.content == WantedContent(hw)) return;
  ReadState(hw);  // the state may have changed together with the size (maximise)
  FitContent(hw);
}

// The content size that the requested outer size gives within the decorations.
Size X11Host::WantedContent(const HostWindow& hw) const {
  const WireRect r = ToWire(0, 0, int64_t{hw.outer.cx} - hw.insets.left - hw.insets.right,
                            int64_t{hw.outer.cy} - hw.insets.top - hw.insets.bottom);
  return {r.cx, r.cy};
}

// Keeps the outer size as requested when the decorations become known or change.
void X11Host::FitContent(HostWindow& hw) {
  if (hw.kind != WindowKind::Frame || hw.state != ShowState::Normal) return;
  if (hw.sizeImposed) return HintSize(hw, hw.content);
  const Size want = WantedContent(hw);
  HintSize(hw, want);
  if (want == hw.content) return;
  hw.content = want;
  hw.pendingResize = true;
  Resize(hw, want);
}

// Where the window is, from the events that tell it, never asked: the window manager's
// synthetic ConfigureNotify gives the position on the root (ICCCM), a real one the position in
// the parent, whose origin on the root stays what the last synthetic one showed. Outside a
// window manager's frame the parent is the root.
void X11Host::Placed(HostWindow& hw, Point at, bool sent) {
  if (!hw.managed) {
    hw.inParent = at;
    hw.parentAt = {};
  } else if (sent) {
    hw.parentAt = {at.x - hw.inParent.x, at.y - hw.inParent.y};
  } else {
    hw.inParent = at;
  }
}

void X11Host::Report(WindowId id, HostWindow& hw, HostEvents& sink) {
  Rect outer = hw.outer;
  if (hw.kind == WindowKind::Cover) {
    outer = {0, 0, screen_.cx, screen_.cy};
  } else if (hw.kind == WindowKind::Popup) {
    outer = hw.outer;
  } else if (hw.mapped) {
    const int x = hw.parentAt.x + hw.inParent.x;
    const int y = hw.parentAt.y + hw.inParent.y;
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
