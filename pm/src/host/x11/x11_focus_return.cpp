// SPDX-License-Identifier: MIT
// The keys when nobody hands them out. When a window that has the focus goes, X gives it to the
// window's parent, the root, and the keys go to whatever window the pointer is over (or
// nowhere): F10 would do nothing until the user clicks a window of ours, which without a window
// manager does not even help. So:
// - When a cover goes, the focus goes back to another program's window that had it before the
//   cover came, if it fell to nobody meanwhile. A cover takes the keys with its keyboard grab
//   and leaves the focus alone, but it takes the focus too while another client keeps the
//   keyboard, and X gives the focus of a cover that goes to PointerRoot. With a window manager
//   too: the cover is no window it manages, and some (i3) leave the focus where X put it, while
//   drawing the window they last focused as focused. A window that has gone meanwhile, or
//   another client's override-redirect window (another blanker's cover), gets nothing; keys that
//   would then be lost (None) follow the pointer. A frame of ours that had it is the core's to
//   activate again.
// - When a frame of ours loses the focus to nobody (the root, PointerRoot, None) while no window
//   manager runs, which is what happens when the window manager goes (killed, crashed,
//   restarted) while that frame has the keys, the frame takes them back; so it does when the
//   window manager goes after it put them on nobody, as one that ends in order does first (its
//   own window, named by _NET_SUPPORTING_WM_CHECK, is destroyed as it goes). It keeps taking
//   them back whenever they go to nobody again, as a new window manager may leave them (it
//   manages the frame, which unmaps it for a moment, and may start with nothing focused, on a
//   window of its own), until a window manager hands them back to the frame in its frame or
//   another program has them.
// A window manager that runs and puts the focus on nobody has its reasons; another program's
// keys are never taken.
#include <optional>
#include <utility>

#include "host/x11/x11_host.h"
#include "host/x11/x11_props.h"
#include "host/x11/x11_reply.h"

namespace pm::host::x11 {
namespace {

// Where the keyboard focus is now: a window, None, or PointerRoot; nothing when unknown.
std::optional<xcb_window_t> QueryFocus(xcb_connection_t* c) {
  xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
  if (r == nullptr) return std::nullopt;
  const xcb_window_t focus = r->focus;
  std::free(r);
  return focus;
}

}  // namespace

void X11Host::KeepFocusBefore(xcb_get_input_focus_cookie_t cookie) {
  xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(conn_.xcb(), cookie, nullptr);
  focusBefore_.reset();
  if (r != nullptr && FindByXid(r->focus) == 0) focusBefore_ = FocusBefore{r->focus, r->revert_to};
  std::free(r);
}

void X11Host::ReturnFocus() {
  const std::optional<FocusBefore> before = std::exchange(focusBefore_, std::nullopt);
  if (!before || !Alive()) return;
  xcb_connection_t* c = conn_.xcb();
  // Asked together: where the focus is (the cover's destruction is before the question on the
  // wire, so where X put it after the cover) and whether the window that had it can have it
  // again.
  const auto focusCookie = xcb_get_input_focus(c);
  const bool window = before->window != XCB_NONE && before->window != XCB_INPUT_FOCUS_POINTER_ROOT;
  std::optional<xcb_get_window_attributes_cookie_t> attributesCookie;
  if (window) attributesCookie = xcb_get_window_attributes(c, before->window);
  const Reply<xcb_get_input_focus_reply_t> now = Collect(c, focusCookie, xcb_get_input_focus_reply);
  Reply<xcb_get_window_attributes_reply_t> attributes;
  if (attributesCookie) attributes = Collect(c, *attributesCookie, xcb_get_window_attributes_reply);
  if (!now || now->focus == before->window) return;
  // Only keys that fell to nobody: a program that took them meanwhile keeps them.
  std::optional<xcb_window_t> wmCheck;
  if (FindByXid(now->focus) != 0 || !FocusIsNowhere(now->focus, wmCheck)) return;
  // A window that went (or left the screen) meanwhile cannot have them, nor does another
  // client's override-redirect window get them: it was another blanker's cover or a menu, which
  // its owner ends and hands the keys on from itself.
  const bool takes = !window || (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                                 !attributes->override_redirect);
  if (takes) {
    Focus(before->window, before->revertTo);
  } else if (now->focus == XCB_NONE) {
    // Then the keys follow the pointer, as X has them when nobody holds them, rather than being
    // lost: no window the user did not give them to is chosen for them, least of all ours.
    Focus(XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT);
  }
  conn_.Flush();
}

// Nobody has the keys: the focus is None, PointerRoot, the root, or the window manager's own
// window (where a window manager puts it when it focuses nothing). `wmCheck` keeps that window
// once it was asked for.
bool X11Host::FocusIsNowhere(xcb_window_t focus, std::optional<xcb_window_t>& wmCheck) {
  if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == conn_.root())
    return true;
  if (!wmCheck) wmCheck = WmCheckWindow();
  return focus == *wmCheck;
}

// The window manager's own window, 0 when none is named.
xcb_window_t X11Host::WmCheckWindow() {
  const Property check =
      GetProperty(conn_.xcb(), conn_.root(), conn_.atoms().netSupportingWmCheck, XCB_ATOM_WINDOW);
  return check.value().Count32() > 0 ? check.value().Item32(0) : 0;
}

void X11Host::FocusLeft(WindowId id) {
  if (!Alive()) return;
  const std::optional<xcb_window_t> focus = QueryFocus(conn_.xcb());
  if (!focus || FindByXid(*focus) != 0) return;  // unknown, or one of ours has them
  if (keysOwed_ != id) {
    std::optional<xcb_window_t> wmCheck;
    if (!FocusIsNowhere(*focus, wmCheck)) return;
    // A window manager that runs hands the keys on itself, unless it is on its way out (one that
    // ends in order lets go of the focus first): that is known when its own window goes.
    if (WindowManagerRuns()) {
      keysAdrift_ = id;
      adriftWmCheck_ = wmCheck ? *wmCheck : WmCheckWindow();
      return;
    }
    keysOwed_ = id;
  }
  KeepKeys(focus);
}

void X11Host::WindowManagerLeft() {
  if (keysAdrift_ == 0) return;
  keysOwed_ = keysAdrift_;
  keysAdrift_ = 0;
  adriftWmCheck_ = 0;
  KeepKeys();
}

void X11Host::KeepKeys(std::optional<xcb_window_t> focus) {
  HostWindow* hw = Find(keysOwed_);
  if (hw == nullptr || hw->gone || hw->kind != WindowKind::Frame || !Alive()) {
    keysOwed_ = 0;
    return;
  }
  // Off the screen for now (hidden, minimised, between a window manager's unmap and map):
  // looked at again when it is mapped.
  if (!hw->shown || !hw->mapped || hw->state == ShowState::Minimized) return;
  if (!focus) focus = QueryFocus(conn_.xcb());
  if (!focus || FindByXid(*focus) != 0) return;  // one of ours has them
  std::optional<xcb_window_t> wmCheck;
  if (!FocusIsNowhere(*focus, wmCheck)) {
    keysOwed_ = 0;  // another program's
    return;
  }
  Focus(hw->xid, XCB_INPUT_FOCUS_PARENT);
  conn_.Flush();
}

}  // namespace pm::host::x11
