// The X connection and what hangs off it process-wide: error handlers, interned atoms, the
// "display is gone" flag. Every other file of the X11 host asks `Alive()` before an Xlib call,
// so nothing touches a connection after its IO error.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace pm::host::x11 {

struct Atoms {
  Atom wmProtocols, wmDeleteWindow, wmState, wmChangeState, utf8String;
  Atom netWmName, netWmIconName, netWmIcon, netWmPid, netWmState, netWmStateHidden;
  Atom netWmStateMaxVert, netWmStateMaxHorz, netWmStateSkipTaskbar, netFrameExtents;
  Atom netRequestFrameExtents, netActiveWindow, netWmBypassCompositor, netWmWindowType;
  Atom netWmWindowTypeNormal, netWmWindowTypeDialog, motifWmHints;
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
  bool Alive() const { return dpy_ != nullptr && !lost_; }
  // True once, the first time it is asked after the connection was lost.
  bool TakeLost();
  const Atoms& atoms() const { return atoms_; }
  Window root() const { return root_; }
  int screen() const { return screen_; }
  int xiOpcode() const { return xiOpcode_; }

 private:
  static void OnIoErrorExit(Display* dpy, void* self);

  Display* dpy_ = nullptr;
  bool lost_ = false;
  bool lostReported_ = false;
  Atoms atoms_{};
  Window root_ = 0;
  int screen_ = 0;
  int xiOpcode_ = -1;
};

}  // namespace pm::host::x11
