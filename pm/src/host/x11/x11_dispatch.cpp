// SPDX-License-Identifier: MIT
// Events to HostEvents: Dispatch is one switch over the event's type, after the extensions'
// events (the keyboard extension's, the screen saver's) are taken by their codes; each kind of
// event has one short handler. Events of windows that are not ours are dropped here, except the
// root's: its size, and other clients' windows that appear above the cover.
#include "host/x11/x11_host.h"
#include "host/keysyms/keysyms.h"

namespace pm::host::x11 {

namespace {

// The notices of the windows' structure, which only the server has the right to give.
bool IsStructureEvent(uint8_t type) {
  switch (type) {
    case XCB_CREATE_NOTIFY:
    case XCB_DESTROY_NOTIFY:
    case XCB_UNMAP_NOTIFY:
    case XCB_MAP_NOTIFY:
    case XCB_REPARENT_NOTIFY:
    case XCB_CONFIGURE_NOTIFY:
    case XCB_GRAVITY_NOTIFY:
    case XCB_CIRCULATE_NOTIFY:
      return true;
    default:
      return false;
  }
}

}  // namespace

void X11Host::Dispatch(const xcb_generic_event_t& ev, HostEvents& sink) {
  const bool forced = saver_.Forced();
  if (TakeInputEvent(ev)) {
    // The desktop's command to blank (`xset s activate`) is answered now, not at the next look.
    if (!forced && saver_.Forced()) sink.DesktopAsked();
    return;
  }
  if (monitors_.IsNotify(ev.response_type)) return monitors_.MarkStale();
  // One that another client sent (send_event) is not the server's word: a made-up DestroyNotify
  // would have the cover forgotten while it stays on the screen, or a frame closed. Only a
  // window manager's ConfigureNotify of a frame it moved (ICCCM's) is heard, as a sign to ask
  // the server where the frame is.
  if ((ev.response_type & 0x80) != 0 && IsStructureEvent(ev.response_type & 0x7F)) {
    if ((ev.response_type & 0x7F) == XCB_CONFIGURE_NOTIFY)
      OnSentConfigureNotify(reinterpret_cast<const xcb_configure_notify_event_t&>(ev), sink);
    return;
  }
  switch (ev.response_type & 0x7F) {
    case 0:
      return OnError(reinterpret_cast<const xcb_generic_error_t&>(ev));
    case XCB_EXPOSE:
      return OnExpose(reinterpret_cast<const xcb_expose_event_t&>(ev), sink);
    case XCB_CONFIGURE_NOTIFY:
      return OnConfigureNotify(reinterpret_cast<const xcb_configure_notify_event_t&>(ev), sink);
    case XCB_MAP_NOTIFY:
      return OnMapNotify(reinterpret_cast<const xcb_map_notify_event_t&>(ev), sink);
    case XCB_UNMAP_NOTIFY:
      return OnUnmapNotify(reinterpret_cast<const xcb_unmap_notify_event_t&>(ev), sink);
    case XCB_PROPERTY_NOTIFY:
      return OnPropertyNotify(reinterpret_cast<const xcb_property_notify_event_t&>(ev), sink);
    case XCB_DESTROY_NOTIFY:
      return OnDestroyNotify(reinterpret_cast<const xcb_destroy_notify_event_t&>(ev), sink);
    case XCB_REPARENT_NOTIFY:
      return OnReparentNotify(reinterpret_cast<const xcb_reparent_notify_event_t&>(ev));
    case XCB_CREATE_NOTIFY:
      return OnCreateNotify(reinterpret_cast<const xcb_create_notify_event_t&>(ev));
    case XCB_CLIENT_MESSAGE:
      return OnClientMessage(reinterpret_cast<const xcb_client_message_event_t&>(ev), sink);
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT:
      return OnFocus(reinterpret_cast<const xcb_focus_in_event_t&>(ev),
                     (ev.response_type & 0x7F) == XCB_FOCUS_IN, sink);
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
      return OnKey(reinterpret_cast<const xcb_key_press_event_t&>(ev),
                   (ev.response_type & 0x7F) == XCB_KEY_RELEASE, sink);
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
      return OnButton(reinterpret_cast<const xcb_button_press_event_t&>(ev),
                      (ev.response_type & 0x7F) == XCB_BUTTON_PRESS, sink);
    case XCB_MOTION_NOTIFY:
      return OnMotion(reinterpret_cast<const xcb_motion_notify_event_t&>(ev), sink);
    case XCB_ENTER_NOTIFY:
      return OnEnter(reinterpret_cast<const xcb_enter_notify_event_t&>(ev), sink);
    default:
      // MappingNotify among them: the keyboard extension's own notice drops the keymap.
      return;
  }
}

HostWindow* X11Host::Target(xcb_window_t xid, WindowId& id) {
  id = FindByXid(xid);
  return id == 0 ? nullptr : &windows_.at(id);
}

void X11Host::OnError(const xcb_generic_error_t& e) { conn_.errors().Keep(e); }

void X11Host::OnExpose(const xcb_expose_event_t& e, HostEvents& sink) {
  WindowId id = 0;
  if (HostWindow* hw = Target(e.window, id)) {
    sink.Exposed(id, {e.x, hw->content.cy - e.y - e.height, e.width, e.height});
    // The first sign that a window manager's frame around it is on the screen.
    if (id == keysOwed_ && e.count == 0) KeepKeys();
  }
}

void X11Host::OnConfigureNotify(const xcb_configure_notify_event_t& e, HostEvents& sink) {
  if (e.event == conn_.root()) {
    // StructureNotify on the root itself: its size.
    if (e.window == conn_.root()) {
      // Also the sign of a monitor set by hand (xrandr --setmonitor), which RandR tells no
      // other way.
      monitors_.MarkStale();
      OnScreenSize({e.width, e.height}, sink);
      return;
    }
    // Top-level windows but the covers: the cover goes above one that its stacking puts above
    // it (just above the cover, or above another that is), and is not moved for one below.
    const WindowId mine = FindByXid(e.window);
    if (mine == 0 || windows_.at(mine).kind != WindowKind::Cover) {
      StackedAbove(e.window, e.above_sibling);
    }
    return;
  }
  WindowId id = 0;
  HostWindow* hw = Target(e.event, id);
  if (hw == nullptr || e.window != hw->xid) return;
  Placed(*hw, {e.x, e.y}, false);
  hw->content = {e.width, e.height};
  hw->serverContent = hw->content;
  if (hw->pendingResize) {
    if (hw->content == WantedContent(*hw) || hw->state != ShowState::Normal) {
      hw->pendingResize = false;
      hw->refusals = 0;
    }
  } else {
    KeepUserSize(*hw);
  }
  Report(id, *hw, sink);
}

void X11Host::OnSentConfigureNotify(const xcb_configure_notify_event_t& e, HostEvents& sink) {
  WindowId id = 0;
  HostWindow* hw = Target(e.event, id);
  if (hw == nullptr || e.window != hw->xid || hw->kind != WindowKind::Frame) return;
  // ICCCM's word of the window manager on a window it manages: where the frame stands on the
  // root (its own frame moved, which tells the window nothing else).
  if (hw->managed) Placed(*hw, {e.x, e.y}, true);
  // The window manager's word on a resize asked for: the size the server last told is still
  // another (the sent event's own numbers are not taken, only that it answered). Once may be a
  // window manager still busy managing the window, which tells the size it found; asked again and
  // refused again, the size is its own (a tiling window manager's tile), and the frame takes the
  // size it is given.
  if (hw->pendingResize && hw->state == ShowState::Normal &&
      hw->serverContent != WantedContent(*hw)) {
    if (++hw->refusals < 2) {
      Resize(*hw, WantedContent(*hw));
    } else {
      hw->pendingResize = false;
      hw->sizeImposed = true;
      hw->content = hw->serverContent;
    }
  }
  Report(id, *hw, sink);
}

void X11Host::OnMapNotify(const xcb_map_notify_event_t& e, HostEvents& sink) {
  if (e.event == conn_.root()) {
    // A top-level window that appears above the cover (made or put on top since it was raised).
    if (IsAboveCover(e.window)) WantRaise();
    return;
  }
  WindowId id = 0;
  HostWindow* hw = Target(e.event, id);
  if (hw == nullptr || e.window != hw->xid) return;
  hw->mapped = true;
  if (id == keysOwed_) KeepKeys();
  if (hw->focusOnMap) {
    hw->focusOnMap = false;
    Focus(hw->xid, XCB_INPUT_FOCUS_PARENT);
  }
  if (hw->kind == WindowKind::Frame) {
    ReadState(*hw);
    // Minimised while its map request was still with the window manager, which may have
    // managed it before it saw the iconic start state: iconify it now.
    if (hw->minimizeRequested && hw->state != ShowState::Minimized) Iconify(*hw);
  }
  Report(id, *hw, sink);
}

void X11Host::OnUnmapNotify(const xcb_unmap_notify_event_t& e, HostEvents& sink) {
  WindowId id = 0;
  HostWindow* hw = Target(e.event, id);
  if (hw == nullptr || e.window != hw->xid) return;
  hw->mapped = false;
  if (hw->restoreOnUnmap) {
    hw->restoreOnUnmap = false;
    xcb_map_window(conn_.xcb(), hw->xid);
  }
  if (hw->kind == WindowKind::Frame) {
    ReadState(*hw);
    Report(id, *hw, sink);
  }
}

void X11Host::OnPropertyNotify(const xcb_property_notify_event_t& e, HostEvents& sink) {
  if (e.window == conn_.root()) {
    if (e.atom == conn_.atoms().netSupportingWmCheck) {
      FindWindowManager();
      if (wmCheck_ != 0) awaitWmCheck_ = false;
    }
    return;
  }
  WindowId id = 0;
  HostWindow* hw = Target(e.window, id);
  if (hw == nullptr) return;
  const Atoms& a = conn_.atoms();
  if (e.atom == a.netFrameExtents) {
    ReadFrameExtents(*hw);
    FitContent(*hw);
  } else if (e.atom == a.netWmState || e.atom == a.wmState) {
    ReadState(*hw);
    // A frame without a minimise button (a dialog, a message box) is not minimised, whatever
    // button the window manager drew: gone from the screen while its owner waits, it would
    // leave the program unusable. Mapping an iconic window brings it back.
    if (hw->kind == WindowKind::Frame && hw->state == ShowState::Minimized &&
        !hw->decor.minButton && !hw->minimizeRequested) {
      xcb_map_window(conn_.xcb(), hw->xid);
      return;
    }
    FitContent(*hw);
  } else {
    return;
  }
  Report(id, *hw, sink);
}

// Our own destruction erases the window first, so this one went by another client's hand (a
// `kill` tool, a misbehaving window manager). A frame that goes so is closed as if its
// window-manager close was chosen: the program ends in order instead of running on without a
// window.
void X11Host::OnDestroyNotify(const xcb_destroy_notify_event_t& e, HostEvents& sink) {
  if (e.event == conn_.root()) ForgetAbove(e.window);
  // The window manager's own window, told on the root while its substructure is watched, or
  // on the window itself, which is watched from when it was found.
  if (e.window != 0 && e.window == wmCheck_) wmCheck_ = 0;
  if (e.event == conn_.root() && e.window != 0 && e.window == adriftWmCheck_)
    return WindowManagerLeft();
  WindowId id = 0;
  HostWindow* hw = Target(e.event, id);
  if (hw == nullptr || e.window != hw->xid) return;
  hw->gone = true;
  hw->mapped = false;
  hw->wantGrab = hw->keyboardGrabbed = hw->pointerGrabbed = false;
  // Requests on its way meanwhile fail; those errors are no news.
  conn_.errors().NoteGone(hw->xid);
  if (hw->surface) {
    conn_.errors().NoteGone(hw->surface->picture());
    hw->surface->WindowGone();
  }
  if (hw->kind == WindowKind::Frame) sink.CloseRequested(id);
}

// Into a window manager's frame, or back onto the root when the window manager goes.
void X11Host::OnReparentNotify(const xcb_reparent_notify_event_t& e) {
  // Onto the root a window lands on top of its new siblings; off it, it is no top-level window.
  if (e.event == conn_.root() && e.window != 0) {
    if (e.parent == conn_.root()) {
      LandedOnTop(e.window);
    } else {
      ForgetAbove(e.window);
    }
  }
  WindowId id = 0;
  HostWindow* hw = Target(e.event, id);
  if (hw == nullptr || e.window != hw->xid) return;
  // The window keeps its place on the screen until the window manager says otherwise.
  const Point at = {hw->parentAt.x + hw->inParent.x, hw->parentAt.y + hw->inParent.y};
  hw->managed = e.parent != conn_.root();
  hw->inParent = {e.x, e.y};
  hw->parentAt = hw->managed ? Point{at.x - e.x, at.y - e.y} : Point{};
  if (id == keysOwed_) KeepKeys();
}

// A new top-level window lies on top of its siblings, above the cover until the cover is raised.
void X11Host::OnCreateNotify(const xcb_create_notify_event_t& e) {
  if (e.parent == conn_.root()) LandedOnTop(e.window);
}

// Only a frame takes a close request: the cover and the pull-downs are no window manager's to
// close, and anyone can send one.
void X11Host::OnClientMessage(const xcb_client_message_event_t& e, HostEvents& sink) {
  // A manager selection has a new owner (ICCCM's MANAGER, sent to the root): a window manager
  // may have come, whose check window is looked for, or awaited on the root's properties.
  if (e.window == conn_.root()) {
    if (e.format == 32 && e.type == conn_.atoms().manager) {
      FindWindowManager();
      awaitWmCheck_ = wmCheck_ == 0;
    }
    return;
  }
  WindowId id = 0;
  const HostWindow* hw = Target(e.window, id);
  if (hw == nullptr || hw->kind != WindowKind::Frame) return;
  const Atoms& a = conn_.atoms();
  if (e.format == 32 && e.type == a.wmProtocols && e.data.data32[0] == a.wmDeleteWindow) {
    sink.CloseRequested(id);
  }
}

void X11Host::OnFocus(const xcb_focus_in_event_t& e, bool in, HostEvents& sink) {
  WindowId id = 0;
  const HostWindow* hw = Target(e.event, id);
  if (hw == nullptr) return;
  if (e.detail == XCB_NOTIFY_DETAIL_POINTER || e.detail == XCB_NOTIFY_DETAIL_INFERIOR) return;
  if (hw->kind == WindowKind::Frame) {
    if (!in) {
      // A grab (ours, while the screen is covered) moves no focus: nothing to ask the server.
      if (e.mode != XCB_NOTIFY_MODE_GRAB) FocusLeft(id);
    } else {
      keysAdrift_ = 0;
      adriftWmCheck_ = 0;
      // A window manager has handed the keys back: from now on they are its business again.
      if (id == keysOwed_ && hw->managed) keysOwed_ = 0;
    }
  }
  sink.Activated(id, in);
}

void X11Host::OnButton(const xcb_button_press_event_t& e, bool down, HostEvents& sink) {
  WindowId id = 0;
  HostWindow* hw = Target(e.event, id);
  if (hw == nullptr) return;
  // The next key-table read sees a press on a cover as held, however short: a click or a wheel
  // turn during a blanking that desktop activity does not end.
  if (down && hw->kind == WindowKind::Cover && e.detail < 32) latchedButtons_.set(e.detail);
  if (const int b = keysyms::PmButton(e.detail); b != 0) {
    sink.Button(id, b, down, {e.event_x, hw->content.cy - 1 - e.event_y});
  }
}

void X11Host::OnMotion(const xcb_motion_notify_event_t& e, HostEvents& sink) {
  WindowId id = 0;
  if (HostWindow* hw = Target(e.event, id)) {
    sink.PointerMoved(id, {e.event_x, hw->content.cy - 1 - e.event_y});
  }
}

// The pointer came into a cover with no motion of its own there: another client's grab of the
// pointer (another blanker's cover) let go, or a window above the cover went. That grab kept
// every motion from this cover, the move out of the corner among them: where the pointer is now
// is told as a move, which the blank window compares with where the tick last saw it.
void X11Host::OnEnter(const xcb_enter_notify_event_t& e, HostEvents& sink) {
  WindowId id = 0;
  HostWindow* hw = Target(e.event, id);
  constexpr uint8_t kSameScreen = 0x02;  // of same_screen_focus: the pointer on this screen
  if (hw == nullptr || hw->kind != WindowKind::Cover || (e.same_screen_focus & kSameScreen) == 0)
    return;
  sink.PointerMoved(id, {e.event_x, hw->content.cy - 1 - e.event_y});
}

void X11Host::OnKey(const xcb_key_press_event_t& e, bool up, HostEvents& sink) {
  WindowId id = 0;
  const HostWindow* hw = Target(e.event, id);
  if (hw == nullptr) return;
  if (!up && hw->kind == WindowKind::Cover) latchedKeys_.set(e.detail);
  // The keysym of the key with its modifiers and group, as the keymap's key types say; the
  // characters passed on are Latin-1 keysyms and four control keys.
  const uint32_t sym = keyboard_.Lookup(e.detail, e.state);
  KeyEvent k;
  k.vk = keysyms::VirtualKey(sym);
  k.ch = keysyms::KeyCharacter(sym);
  k.scan = static_cast<uint8_t>(e.detail >= 8 ? e.detail - 8 : 0);
  k.up = up;
  const unsigned kc = e.detail;
  k.repeat = !k.up && keysDown_.test(kc);
  keysDown_.set(kc, !k.up);
  k.shift = (e.state & XCB_MOD_MASK_SHIFT) != 0;
  k.ctrl = (e.state & XCB_MOD_MASK_CONTROL) != 0;
  k.alt = (e.state & XCB_MOD_MASK_1) != 0;
  sink.Key(id, k);
}

// The root changed size (RandR): the program hears of it, covers follow it, and frames are told
// their rectangles again, since PM's y counts from the bottom of the screen.
void X11Host::OnScreenSize(Size size, HostEvents& sink) {
  if (size == screen_) return;
  screen_ = size;
  sink.ScreenChanged(size);
  for (auto& [id, hw] : windows_) {
    if (hw.kind == WindowKind::Cover) {
      hw.content = size;
      Resize(hw, size);
    }
    Report(id, hw, sink);
  }
}

}  // namespace pm::host::x11
