// SPDX-License-Identifier: MIT
// The cover (blank) window: one override-redirect window over the whole root, black from its
// background, kept on top, with its own cursor and the keyboard and pointer grabs; the root's
// events it needs while it is there.
#include <xcb/render.h>

#include <algorithm>
#include <optional>

#include "host/x11/x11_host.h"
#include "host/x11/x11_props.h"
#include "host/x11/x11_reply.h"
#include "host/x11/x11_wire_fit.h"

namespace pm::host::x11 {
namespace {

// Windows above the cover are kept only while a cover is on the screen, and only so many: past
// the bound the cover is raised for any that comes.
constexpr size_t kMaxAbove = 64;

}  // namespace

void X11Host::CreateCover(HostWindow& hw) {
  xcb_connection_t* c = conn_.xcb();
  const WireRect r = ToWire(0, 0, screen_.cx, screen_.cy);
  hw.outer = {0, 0, screen_.cx, screen_.cy};
  hw.content = {r.cx, r.cy};
  // The server paints it black the moment it is mapped, before any paint of ours. The pointer's
  // entry tells where it is when another client's grab kept its motion from the cover.
  const uint32_t values[] = {conn_.screen().black_pixel, 1,
                             XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS |
                                 XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_BUTTON_PRESS |
                                 XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_ENTER_WINDOW |
                                 XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                                 XCB_EVENT_MASK_FOCUS_CHANGE};
  const xcb_window_t xid = xcb_generate_id(c);
  if (Check(c, xcb_create_window_checked(
                   c, XCB_COPY_FROM_PARENT, xid, conn_.root(), 0, 0, r.cx, r.cy, 0,
                   XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                   XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values))) {
    return;
  }
  if (!Alive()) return;
  hw.xid = xid;
  // Before it is mapped: a window that another client maps after it is seen going above it.
  WatchRoot(true);
  const uint32_t bypass[] = {1};
  SetItems(c, xid, conn_.atoms().netWmBypassCompositor, XCB_ATOM_CARDINAL, bypass);
}

// Another client (a menu, another locker) may hold a grab for a moment; retry from the wait
// until kGrabRetryMs have passed. A cover then goes on trying once a tick for as long as it is
// there, so the keys stop reaching a window under the black as soon as the other lets go; a
// popup gives up. A cover grabs keyboard and pointer, a popup the pointer alone, with owner
// events so that the program's own windows still get theirs. A new pointer grab of ours
// replaces the one before.
void X11Host::TryGrabs(uint32_t now, bool tick) {
  if (!Alive()) return;
  xcb_connection_t* c = conn_.xcb();
  for (auto& [id, hw] : windows_) {
    if (!hw.wantGrab || hw.grabEachTick != tick) continue;
    if (!tick && static_cast<int32_t>(now - hw.grabUntil) > 0) {
      if (hw.kind == WindowKind::Cover) {
        hw.grabEachTick = true;
      } else {
        hw.wantGrab = false;
      }
      continue;
    }
    const bool cover = hw.kind == WindowKind::Cover;
    // Both grabs go out before either answer is awaited: one round trip.
    std::optional<xcb_grab_keyboard_cookie_t> keyboard;
    std::optional<xcb_grab_pointer_cookie_t> pointer;
    if (cover && !hw.keyboardGrabbed) {
      keyboard = xcb_grab_keyboard(c, 1, hw.xid, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                                   XCB_GRAB_MODE_ASYNC);
    }
    if (!hw.pointerGrabbed) {
      pointer = xcb_grab_pointer(c, cover ? 0 : 1, hw.xid, kGrabPointerEvents, XCB_GRAB_MODE_ASYNC,
                                 XCB_GRAB_MODE_ASYNC, XCB_NONE, cover ? hw.cursor : XCB_NONE,
                                 XCB_CURRENT_TIME);
    }
    if (keyboard) {
      const auto r = Collect(c, *keyboard, xcb_grab_keyboard_reply);
      hw.keyboardGrabbed = r && r->status == XCB_GRAB_STATUS_SUCCESS;
      // The grab alone brings every key here and leaves the focus where the user had it, for
      // another blanker beside this one to see and give back (a cover holding the focus too was
      // what a second one took for where the keys had been). While another client keeps the
      // keyboard, the focus is what brings the keys here the moment it lets go, before the next
      // retry: taken once, so nothing that moves it meanwhile is fought.
      if (!hw.keyboardGrabbed && r && r->status != XCB_GRAB_STATUS_NOT_VIEWABLE && !hw.focusTaken) {
        hw.focusTaken = true;
        Focus(hw.xid, XCB_INPUT_FOCUS_POINTER_ROOT);
      }
    }
    if (pointer) {
      const auto r = Collect(c, *pointer, xcb_grab_pointer_reply);
      hw.pointerGrabbed = r && r->status == XCB_GRAB_STATUS_SUCCESS;
      if (hw.pointerGrabbed) {
        for (auto& [other, ow] : windows_)
          if (other != id) ow.pointerGrabbed = false;
      }
    }
    if ((hw.keyboardGrabbed || !cover) && hw.pointerGrabbed) hw.wantGrab = false;
  }
}

bool X11Host::GrabPending() const {
  return std::any_of(windows_.begin(), windows_.end(),
                     [](const auto& p) { return p.second.wantGrab && !p.second.grabEachTick; });
}

bool X11Host::CoverShown() const {
  return std::any_of(windows_.begin(), windows_.end(), [](const auto& p) {
    return p.second.kind == WindowKind::Cover && (p.second.shown || p.second.mapped);
  });
}

// Other clients' windows are told of on the root's substructure: every window any client makes,
// maps, moves or destroys. Only a cover needs them, to stay above what appears or restacks, and
// the end of a window manager's own window that a frame's adrift keys wait for (its
// DestroyNotify reaches nobody else); otherwise a desktop opening a thousand windows would wake
// the program two thousand times.
void X11Host::WatchRoot(bool coverComing) {
  if (!Alive()) return;
  const bool cover =
      coverComing || std::any_of(windows_.begin(), windows_.end(), [](const auto& p) {
        return p.second.kind == WindowKind::Cover && !p.second.gone;
      });
  const bool others = cover || adriftWmCheck_ != 0;
  uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  if (others) mask |= XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  if (awaitWmCheck_) mask |= XCB_EVENT_MASK_PROPERTY_CHANGE;  // a new window manager's window
  if (mask == rootEvents_) return;
  const bool watched = (rootEvents_ & XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY) != 0;
  rootEvents_ = mask;
  xcb_connection_t* c = conn_.xcb();
  const uint32_t values[] = {mask};
  xcb_change_window_attributes(c, conn_.root(), XCB_CW_EVENT_MASK, values);
  if (watched || !others || adriftWmCheck_ == 0) return;
  // The window manager's window may have gone before it was watched: once asked after the
  // change, its end is either told by the server from now on or already known here.
  const auto cookie = xcb_get_window_attributes(c, adriftWmCheck_);
  xcb_generic_error_t* error = nullptr;
  xcb_get_window_attributes_reply_t* r = xcb_get_window_attributes_reply(c, cookie, &error);
  const bool gone = r == nullptr;
  std::free(r);
  std::free(error);
  if (gone && Alive()) WindowManagerLeft();
}

void X11Host::RaiseCovers() {
  for (auto& [id, hw] : windows_) {
    if (hw.kind == WindowKind::Cover && hw.mapped) Raise(hw.xid);
  }
  aboveCover_.clear();
}

void X11Host::LandedOnTop(xcb_window_t w) {
  if (!CoverShown() || IsAboveCover(w)) return;
  if (aboveCover_.size() < kMaxAbove) {
    aboveCover_.push_back(w);
  } else {
    WantRaise();
  }
}

void X11Host::StackedAbove(xcb_window_t w, xcb_window_t sibling) {
  const WindowId mine = FindByXid(sibling);
  if ((mine != 0 && windows_.at(mine).kind == WindowKind::Cover) || IsAboveCover(sibling)) {
    LandedOnTop(w);
    WantRaise();
  } else {
    ForgetAbove(w);
  }
}

void X11Host::ForgetAbove(xcb_window_t w) { std::erase(aboveCover_, w); }

bool X11Host::IsAboveCover(xcb_window_t w) const {
  return std::find(aboveCover_.begin(), aboveCover_.end(), w) != aboveCover_.end();
}

void X11Host::WantRaise() {
  if (!Alive()) return;
  if (raisedThisTick_) {
    raiseWanted_ = true;
    return;
  }
  raisedThisTick_ = true;
  raiseWanted_ = false;
  RaiseCovers();
  conn_.Flush();
}

// The tick's sample goes out after this: a raise put off since the last tick goes with it.
void X11Host::CoverTick() {
  raisedThisTick_ = false;
  if (raiseWanted_) {
    raiseWanted_ = false;
    raisedThisTick_ = true;
    RaiseCovers();
  }
  TryGrabs(NowMs(), true);
}

}  // namespace pm::host::x11
