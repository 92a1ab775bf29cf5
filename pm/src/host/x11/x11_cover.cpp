// SPDX-License-Identifier: MIT
// The cover (blank) window: one override-redirect window over the whole root, black from its
// background, kept on top, with its own cursor and the keyboard and pointer grabs. Painting
// entry points for every window sit here too.
#include <xcb/render.h>

#include <algorithm>
#include <optional>

#include "host/x11/x11_host.h"
#include "host/x11/x11_props.h"
#include "host/x11/x11_reply.h"
#include "host/x11/x11_wire_fit.h"

namespace pm::host::x11 {
namespace {

constexpr uint16_t kGrabPointerEvents =
    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
constexpr uint32_t kGrabRetryMs = 1000;

}  // namespace

void X11Host::CreateCover(HostWindow& hw) {
  xcb_connection_t* c = conn_.xcb();
  const WireRect r = ToWire(0, 0, screen_.cx, screen_.cy);
  hw.outer = {0, 0, screen_.cx, screen_.cy};
  hw.content = {r.cx, r.cy};
  // The server paints it black the moment it is mapped, before any paint of ours.
  const uint32_t values[] = {conn_.screen().black_pixel, 1,
                             XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS |
                                 XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_BUTTON_PRESS |
                                 XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                                 XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE};
  const xcb_window_t xid = xcb_generate_id(c);
  if (Check(c, xcb_create_window_checked(
                   c, XCB_COPY_FROM_PARENT, xid, conn_.root(), 0, 0, r.cx, r.cy, 0,
                   XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                   XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values))) {
    return;
  }
  if (!Alive()) return;
  hw.xid = xid;
  const uint32_t bypass[] = {1};
  SetItems(c, xid, conn_.atoms().netWmBypassCompositor, XCB_ATOM_CARDINAL, bypass);
}

void X11Host::Focus(xcb_window_t xid, uint8_t revertTo) {
  xcb_set_input_focus(conn_.xcb(), revertTo, xid, XCB_CURRENT_TIME);
}

void X11Host::Activate(WindowId w) {
  HostWindow* hw = Find(w);
  if (hw == nullptr || !Alive()) return;
  Raise(hw->xid);
  if (hw->kind == WindowKind::Popup) {
    // A pull-down is raised, never focused: the keys stay with its frame.
  } else if (hw->kind == WindowKind::Cover) {
    // The focus first, so keys reach it even when another client keeps the keyboard grab from
    // us; the grabs then make sure nothing else gets them.
    if (hw->shown) Focus(hw->xid, XCB_INPUT_FOCUS_POINTER_ROOT);
    focusReturn_ = focusFrame_;
    hw->wantGrab = true;
    hw->grabUntil = NowMs() + kGrabRetryMs;
    TryGrabs(NowMs());
  } else {
    SendToRoot(conn_.xcb(), conn_.root(), hw->xid, conn_.atoms().netActiveWindow,
               {1u, XCB_CURRENT_TIME, 0u});
    if (hw->mapped) {
      Focus(hw->xid, XCB_INPUT_FOCUS_PARENT);
    } else if (!WindowManagerRuns()) {
      hw->focusOnMap = true;  // nobody else will give it the focus once it is on the screen
    }
  }
  conn_.Flush();
}

// Another client (a menu, another locker) may hold a grab for a moment; retry from the wait
// until kGrabRetryMs have passed, then give up quietly: the screen is black anyway. A cover
// grabs keyboard and pointer, a popup the pointer alone, with owner events so that the
// program's own windows still get theirs. A new pointer grab of ours replaces the one before.
void X11Host::TryGrabs(uint32_t now) {
  if (!Alive()) return;
  xcb_connection_t* c = conn_.xcb();
  for (auto& [id, hw] : windows_) {
    if (!hw.wantGrab) continue;
    if (static_cast<int32_t>(now - hw.grabUntil) > 0) {
      hw.wantGrab = false;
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
      if (hw.keyboardGrabbed) Focus(hw.xid, XCB_INPUT_FOCUS_PARENT);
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
                     [](const auto& p) { return p.second.wantGrab; });
}

bool X11Host::CoverShown() const {
  return std::any_of(windows_.begin(), windows_.end(), [](const auto& p) {
    return p.second.kind == WindowKind::Cover && (p.second.shown || p.second.mapped);
  });
}

void X11Host::RaiseCovers() {
  for (auto& [id, hw] : windows_) {
    if (hw.kind == WindowKind::Cover && hw.mapped) Raise(hw.xid);
  }
}

void X11Host::SetCursor(WindowId w, const Image& image, Point hotSpot) {
  HostWindow* hw = Find(w);
  if (hw == nullptr || !Alive()) return;
  xcb_connection_t* c = conn_.xcb();
  xcb_cursor_t cursor = XCB_NONE;
  xcb_pixmap_t pm = 0;
  xcb_render_picture_t pic = 0;
  if (UploadArgb(conn_.draw(), image, pm, pic)) {
    // The hot spot is in PM terms: measured from the image's lower-left corner.
    auto hx = static_cast<uint16_t>(std::clamp(hotSpot.x, 0, image.cx - 1));
    auto hy = static_cast<uint16_t>(std::clamp(image.cy - 1 - hotSpot.y, 0, image.cy - 1));
    cursor = xcb_generate_id(c);
    xcb_render_create_cursor(c, cursor, pic, hx, hy);
    xcb_render_free_picture(c, pic);
    xcb_free_pixmap(c, pm);
  }
  const uint32_t value[] = {cursor};
  xcb_change_window_attributes(c, hw->xid, XCB_CW_CURSOR, value);
  if (hw->pointerGrabbed)
    xcb_change_active_pointer_grab(c, cursor, XCB_CURRENT_TIME, kGrabPointerEvents);
  if (hw->cursor != 0) xcb_free_cursor(c, hw->cursor);
  hw->cursor = cursor;
  conn_.Flush();
}

Surface* X11Host::BeginPaint(WindowId w) {
  HostWindow* hw = Find(w);
  if (hw == nullptr) return nullptr;
  if (!Alive()) return &nullSurface_;
  if (!hw->surface) hw->surface = std::make_unique<WindowSurface>(conn_.draw(), hw->xid, *glyphs_);
  hw->surface->Begin(hw->content.cy);
  return hw->surface.get();
}

void X11Host::EndPaint(WindowId w) {
  if (Find(w) != nullptr) conn_.Flush();
}

}  // namespace pm::host::x11
