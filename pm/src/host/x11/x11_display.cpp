// SPDX-License-Identifier: MIT
// Opening the display, interning atoms, and keeping Xlib from ever ending the process.
#include "host/x11/x11_display.h"

#include <X11/Xlib-xcb.h>
// Xlibint.h for _XSend: Xlib's own write of its buffer, without the read that XFlush adds.
#include <X11/Xlibint.h>
#undef min
#undef max

#include <cstdlib>
#include <string>

#include "host/x11/x11_errors.h"
#include "host/x11/x11_xinput.h"

namespace pm::host::x11 {
namespace {

// The classic IO error handler prints and exits in old libX11; ours only returns, and the
// exit handler below records the loss instead of exiting.
int OnIoError(Display*) { return 0; }

}  // namespace

bool Connection::Open(std::string& error) {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') {
    error = "DISPLAY is not set";
    return false;
  }
  StartErrors();
  XSetIOErrorHandler(OnIoError);
  dpy_ = XOpenDisplay(name);
  if (dpy_ == nullptr) {
    error = std::string("cannot open display ") + name;
    return false;
  }
  XSetIOErrorExitHandler(dpy_, &Connection::OnIoErrorExit, this);
  xcb_ = XGetXCBConnection(dpy_);
  screen_ = DefaultScreen(dpy_);
  root_ = RootWindow(dpy_, screen_);

  const std::string wmSelection = "WM_S" + std::to_string(screen_);
  const char* const kNames[] = {
      "WM_PROTOCOLS",
      "WM_DELETE_WINDOW",
      "WM_STATE",
      "WM_CHANGE_STATE",
      "UTF8_STRING",
      "_NET_WM_NAME",
      "_NET_WM_ICON_NAME",
      "_NET_WM_ICON",
      "_NET_WM_PID",
      "_NET_WM_STATE",
      "_NET_WM_STATE_HIDDEN",
      "_NET_WM_STATE_MAXIMIZED_VERT",
      "_NET_WM_STATE_MAXIMIZED_HORZ",
      "_NET_WM_STATE_SKIP_TASKBAR",
      "_NET_FRAME_EXTENTS",
      "_NET_REQUEST_FRAME_EXTENTS",
      "_NET_ACTIVE_WINDOW",
      "_NET_WM_BYPASS_COMPOSITOR",
      "_NET_WM_WINDOW_TYPE",
      "_NET_WM_WINDOW_TYPE_NORMAL",
      "_NET_WM_WINDOW_TYPE_DIALOG",
      "_MOTIF_WM_HINTS",
      wmSelection.c_str(),
  };
  constexpr int kCount = sizeof kNames / sizeof kNames[0];
  static_assert(kCount * sizeof(Atom) == sizeof(Atoms));
  Atom list[kCount] = {};
  XInternAtoms(dpy_, const_cast<char**>(kNames), kCount, False, list);
  Atom* fields[kCount] = {
      &atoms_.wmProtocols,
      &atoms_.wmDeleteWindow,
      &atoms_.wmState,
      &atoms_.wmChangeState,
      &atoms_.utf8String,
      &atoms_.netWmName,
      &atoms_.netWmIconName,
      &atoms_.netWmIcon,
      &atoms_.netWmPid,
      &atoms_.netWmState,
      &atoms_.netWmStateHidden,
      &atoms_.netWmStateMaxVert,
      &atoms_.netWmStateMaxHorz,
      &atoms_.netWmStateSkipTaskbar,
      &atoms_.netFrameExtents,
      &atoms_.netRequestFrameExtents,
      &atoms_.netActiveWindow,
      &atoms_.netWmBypassCompositor,
      &atoms_.netWmWindowType,
      &atoms_.netWmWindowTypeNormal,
      &atoms_.netWmWindowTypeDialog,
      &atoms_.motifWmHints,
      &atoms_.wmSelection,
  };
  for (int i = 0; i < kCount; ++i) *fields[i] = list[i];

  render_.Start(dpy_, xcb_, XVisualIDFromVisual(DefaultVisual(dpy_, screen_)));
  xiOpcode_ = SelectRawPresses(dpy_, xcb_, root_);
  return true;
}

Connection::~Connection() {
  // After an IO error Xlib sends nothing more: closing then only frees.
  if (dpy_ != nullptr) XCloseDisplay(dpy_);
}

void Connection::Flush() {
  if (!Alive()) return;
  if (dpy_->bufptr != dpy_->buffer) wrote_ = true;
  _XSend(dpy_, nullptr, 0);
  if (Alive() && xcb_flush(xcb_) <= 0) lost_ = true;
}

void Connection::CheckBroken() {
  if (Alive() && xcb_connection_has_error(xcb_)) lost_ = true;
}

void Connection::BeginCheck() {
  if (Alive()) BeginChecked(dpy_, NextRequest(dpy_));
}

bool Connection::EndCheck() {
  if (Alive()) XSync(dpy_, False);
  return EndChecked() && Alive();
}

bool Connection::OutputPending() const { return Alive() && dpy_->bufptr != dpy_->buffer; }

bool Connection::TakeWrote() {
  const bool wrote = wrote_;
  wrote_ = false;
  return wrote;
}

bool Connection::TakeLost() {
  if (!lost_ || lostReported_) return false;
  lostReported_ = true;
  return true;
}

void Connection::OnIoErrorExit(Display*, void* self) {
  static_cast<Connection*>(self)->lost_ = true;
}

}  // namespace pm::host::x11
