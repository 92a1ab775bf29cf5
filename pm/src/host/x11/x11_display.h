// SPDX-License-Identifier: MIT
// The X connection and what hangs off it process-wide: error handlers, interned atoms, the
// "display is gone" flag. Every other file of the X11 host asks `Alive()` before an Xlib call,
// so nothing touches a connection after its IO error.
//
// Reading discipline: nothing here or elsewhere in the host reads the socket unless `poll` said
// it is readable or a reply is awaited. Xlib's XFlush and XPending read as well (and mostly find
// nothing); `Flush` writes only, and the wait takes what Xlib has already queued.
#pragma once

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <string>

#include "host/x11/x11_render.h"

namespace pm::host::x11 {

struct Atoms {
  Atom wmProtocols, wmDeleteWindow, wmState, wmChangeState, utf8String;
  Atom netWmName, netWmIconName, netWmIcon, netWmPid, netWmState, netWmStateHidden;
  Atom netWmStateMaxVert, netWmStateMaxHorz, netWmStateSkipTaskbar, netFrameExtents;
  Atom netRequestFrameExtents, netActiveWindow, netWmBypassCompositor, netWmWindowType;
  Atom netWmWindowTypeNormal, netWmWindowTypeDialog, motifWmHints;
  Atom wmSelection;  // WM_S<screen>, owned by the window manager while one runs
};

class Connection {
 public:
  // Opens DISPLAY; on failure returns false with a one-line reason.
  bool Open(std::string& error);
  ~Connection();
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Display* dpy() const { return dpy_; }
  // The same connection as XCB sees it, for requests that are sent together.
  xcb_connection_t* xcb() const { return xcb_; }
  bool Alive() const { return dpy_ != nullptr && !lost_; }
  // True once, the first time it is asked after the connection was lost.
  bool TakeLost();
  // The connection cannot be waited on any more (its poll failed): treated as lost.
  void MarkLost() { lost_ = true; }
  // Sends what is buffered. It reads nothing into Xlib's queue; XCB, though, reads what has
  // come while it waits for the socket to take the requests.
  void Flush();
  // Whether Flush wrote anything since this was last asked.
  bool TakeWrote();
  // Requests wait in Xlib's buffer.
  bool OutputPending() const;
  // After a request through XCB came back without an answer: a broken connection is lost.
  void CheckBroken();
  const Atoms& atoms() const { return atoms_; }
  Window root() const { return root_; }
  int screen() const { return screen_; }
  int xiOpcode() const { return xiOpcode_; }
  // The rendering extension's formats and requests on this connection.
  Render& render() { return render_; }

  // Errors of the requests made between BeginCheck and EndCheck are caught rather than told;
  // EndCheck waits until the server has carried them out and says whether all succeeded.
  void BeginCheck();
  bool EndCheck();

 private:
  static void OnIoErrorExit(Display* dpy, void* self);

  Display* dpy_ = nullptr;
  xcb_connection_t* xcb_ = nullptr;
  bool lost_ = false;
  bool lostReported_ = false;
  bool wrote_ = false;
  Atoms atoms_{};
  Window root_ = 0;
  int screen_ = 0;
  int xiOpcode_ = -1;
  Render render_;
};

}  // namespace pm::host::x11
