// Opening the display, interning atoms, and keeping Xlib from ever ending the process.
#include "host/x11/x11_display.h"

#include <X11/Xproto.h>
#include <X11/extensions/XInput2.h>

#include <cstdio>
#include <cstdlib>

namespace pm::host::x11 {
namespace {

// Asynchronous errors that are part of normal life: a window destroyed by someone else before
// our request reached it, focus on a window the server no longer finds viewable, a grab or an
// event selection that another client holds.
bool Harmless(const XErrorEvent& e) {
  switch (e.error_code) {
    case BadWindow:
    case BadDrawable:
    case BadAccess:
      return true;
    case BadMatch:
      return e.request_code == X_SetInputFocus;
    default:
      return false;
  }
}

int OnXError(Display* dpy, XErrorEvent* e) {
  if (!Harmless(*e)) {
    char text[160] = {};
    XGetErrorText(dpy, e->error_code, text, sizeof text);
    std::fprintf(stderr, "noctra: X error: %s (request %d.%d)\n", text, e->request_code,
                 e->minor_code);
  }
  return 0;
}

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
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnIoError);
  dpy_ = XOpenDisplay(name);
  if (dpy_ == nullptr) {
    error = std::string("cannot open display ") + name;
    return false;
  }
  XSetIOErrorExitHandler(dpy_, &Connection::OnIoErrorExit, this);
  screen_ = DefaultScreen(dpy_);
  root_ = RootWindow(dpy_, screen_);

  static const char* const kNames[] = {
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
  };
  for (int i = 0; i < kCount; ++i) *fields[i] = list[i];

  int event = 0;
  int err = 0;
  if (XQueryExtension(dpy_, "XInputExtension", &xiOpcode_, &event, &err)) {
    int major = 2;
    int minor = 2;
    if (XIQueryVersion(dpy_, &major, &minor) != Success || major < 2) xiOpcode_ = -1;
  } else {
    xiOpcode_ = -1;
  }
  return true;
}

Connection::~Connection() {
  // After an IO error the connection is only freed: XCloseDisplay would talk to a dead peer.
  if (dpy_ != nullptr && !lost_) XCloseDisplay(dpy_);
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
