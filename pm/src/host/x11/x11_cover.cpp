// SPDX-License-Identifier: MIT
// The cover (blank) window: one override-redirect window over the whole root, black from its
// background, kept on top, with its own cursor and the keyboard and pointer grabs. Painting
// entry points for every window sit here too.
#include <algorithm>

#include "host/x11/x11_host.h"
#include "host/x11/x11_props.h"

namespace pm::host::x11 {
namespace {

constexpr unsigned kGrabPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
constexpr uint32_t kGrabRetryMs = 1000;

}  // namespace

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
  conn_.BeginCheck();
  hw.xid =
      XCreateWindow(dpy, conn_.root(), 0, 0, screen_.cx, screen_.cy, 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attrs);
  if (!conn_.EndCheck()) {
    hw.xid = 0;
    return;
  }
  SetCardinal(dpy, hw.xid, conn_.atoms().netWmBypassCompositor, 1);
}

void X11Host::Activate(WindowId w) {
  HostWindow* hw = Find(w);
  if (hw == nullptr || !Alive()) return;
  Display* dpy = conn_.dpy();
  XRaiseWindow(dpy, hw->xid);
  if (hw->kind == WindowKind::Popup) {
    // A pull-down is raised, never focused: the keys stay with its frame.
  } else if (hw->kind == WindowKind::Cover) {
    // The focus first, so keys reach it even when another client keeps the keyboard grab from
    // us; the grabs then make sure nothing else gets them.
    if (hw->shown) XSetInputFocus(dpy, hw->xid, RevertToPointerRoot, CurrentTime);
    focusReturn_ = focusFrame_;
    hw->wantGrab = true;
    hw->grabUntil = NowMs() + kGrabRetryMs;
    TryGrabs(NowMs());
  } else {
    SendToRoot(dpy, conn_.root(), hw->xid, conn_.atoms().netActiveWindow, {1L, CurrentTime, 0L});
    if (hw->mapped) {
      XSetInputFocus(dpy, hw->xid, RevertToParent, CurrentTime);
    } else if (!WindowManagerRuns()) {
      hw->focusOnMap = true;  // nobody else will give it the focus once it is on the screen
    }
  }
  conn_.Flush();
}

// One round trip, on a show or an activation: a window manager may come or go at any time.
bool X11Host::WindowManagerRuns() {
  return XGetSelectionOwner(conn_.dpy(), conn_.atoms().wmSelection) != None;
}

// Another client (a menu, another locker) may hold a grab for a moment; retry from the wait
// until kGrabRetryMs have passed, then give up quietly: the screen is black anyway. A cover
// grabs keyboard and pointer, a popup the pointer alone, with owner events so that the
// program's own windows still get theirs. A new pointer grab of ours replaces the one before.
void X11Host::TryGrabs(uint32_t now) {
  if (!Alive()) return;
  Display* dpy = conn_.dpy();
  for (auto& [id, hw] : windows_) {
    if (!hw.wantGrab) continue;
    if (static_cast<int32_t>(now - hw.grabUntil) > 0) {
      hw.wantGrab = false;
      continue;
    }
    const bool cover = hw.kind == WindowKind::Cover;
    if (cover && !hw.keyboardGrabbed) {
      hw.keyboardGrabbed = XGrabKeyboard(dpy, hw.xid, True, GrabModeAsync, GrabModeAsync,
                                         CurrentTime) == GrabSuccess;
      if (hw.keyboardGrabbed) XSetInputFocus(dpy, hw.xid, RevertToParent, CurrentTime);
    }
    if (!hw.pointerGrabbed) {
      hw.pointerGrabbed =
          XGrabPointer(dpy, hw.xid, cover ? False : True, kGrabPointerEvents, GrabModeAsync,
                       GrabModeAsync, None, cover ? hw.cursor : None, CurrentTime) == GrabSuccess;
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
  for (const auto& [id, hw] : windows_) {
    if (hw.kind == WindowKind::Cover && (hw.shown || hw.mapped)) return true;
  }
  return false;
}

void X11Host::RaiseCovers() {
  for (auto& [id, hw] : windows_) {
    if (hw.kind == WindowKind::Cover && hw.mapped) XRaiseWindow(conn_.dpy(), hw.xid);
  }
}

void X11Host::SetCursor(WindowId w, const Image& image, Point hotSpot) {
  HostWindow* hw = Find(w);
  if (hw == nullptr || !Alive()) return;
  Display* dpy = conn_.dpy();
  Cursor cursor = None;
  Pixmap pm = 0;
  Picture pic = 0;
  Render& render = conn_.render();
  if (UploadArgb(dpy, render, conn_.root(), image, pm, pic)) {
    // The hot spot is in PM terms: measured from the image's lower-left corner.
    auto hx = static_cast<unsigned>(std::clamp(hotSpot.x, 0, image.cx - 1));
    auto hy = static_cast<unsigned>(std::clamp(image.cy - 1 - hotSpot.y, 0, image.cy - 1));
    cursor = render.CreateCursor(pic, static_cast<uint16_t>(hx), static_cast<uint16_t>(hy));
    render.FreePicture(pic);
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
  conn_.Flush();
}

Surface* X11Host::BeginPaint(WindowId w) {
  HostWindow* hw = Find(w);
  if (hw == nullptr) return nullptr;
  if (!Alive()) return &nullSurface_;
  if (!hw->surface) {
    hw->surface = std::make_unique<WindowSurface>(
        conn_.dpy(), conn_.render(), hw->xid, DefaultVisual(conn_.dpy(), conn_.screen()), *glyphs_);
  }
  hw->surface->Begin(hw->content.cy);
  return hw->surface.get();
}

void X11Host::EndPaint(WindowId w) {
  if (Find(w) != nullptr) conn_.Flush();
}

}  // namespace pm::host::x11
