// SPDX-License-Identifier: MIT
// The X connection (XCB) and what hangs off it process-wide: the screen, interned atoms, the
// rendering extension's formats, and the "display is gone" test. Every other file of the X11
// host asks `Alive()` before it makes a request, so nothing is asked of a lost connection.
//
// Reading discipline: nothing in the host reads the socket unless `poll` said it is readable or
// a reply is awaited. A round trip, and even a write that finds the socket full, leaves the
// events that came meanwhile in XCB's queue; the wait takes them from there before it polls.
#pragma once

#include <xcb/xcb.h>

#include <string>
#include <string_view>

#include "host/x11/x11_decode.h"
#include "host/x11/x11_errors.h"

namespace pm::host::x11 {

struct Atoms {
  xcb_atom_t wmProtocols, wmDeleteWindow, wmState, wmChangeState, utf8String;
  xcb_atom_t netWmName, netWmIconName, netWmIcon, netWmPid, netWmState, netWmStateHidden;
  xcb_atom_t netWmStateMaxVert, netWmStateMaxHorz, netWmStateSkipTaskbar, netFrameExtents;
  xcb_atom_t netRequestFrameExtents, netActiveWindow, netWmBypassCompositor, netWmWindowType;
  xcb_atom_t netWmWindowTypeNormal, netWmWindowTypeDialog, motifWmHints;
  xcb_atom_t netSupportingWmCheck;  // on the root: the window manager's own window
  xcb_atom_t netSupported;          // on the root: what the window manager offers
  xcb_atom_t manager;  // ICCCM's notice to the root that a manager selection has a new owner
};

// What drawing needs to know of the screen: its root, the default visual's channel masks, the
// rendering extension's formats, and how images go on the wire.
struct DrawTarget {
  xcb_connection_t* c = nullptr;
  xcb_window_t root = 0;
  uint32_t redMask = 0, greenMask = 0, blueMask = 0;
  PictFormats formats;
  // Bytes of one row of a ZPixmap image `cx` pixels wide and `depth` deep as the server wants
  // it; 0 when the server has no such format with `bitsPerPixel`.
  uint32_t RowBytes(uint8_t depth, uint8_t bitsPerPixel, uint32_t cx) const;
  // Whether 32-bit pixels go to the server in the other byte order.
  bool swapPixels = false;
};

class Connection {
 public:
  // Opens DISPLAY; on failure returns false with a one-line reason. `program`: the name the
  // lines told on stderr begin with.
  bool Open(std::string_view program, std::string& error);
  ~Connection();
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  xcb_connection_t* xcb() const { return c_; }
  bool Alive() const { return c_ != nullptr && !lost_ && xcb_connection_has_error(c_) == 0; }
  // True once, the first time it is asked after the connection was lost.
  bool TakeLost();
  // The connection cannot be waited on any more (its poll failed): treated as lost.
  void MarkLost() { lost_ = true; }
  // Sends what is buffered (nothing when nothing is).
  void Flush();
  const Atoms& atoms() const { return atoms_; }
  xcb_window_t root() const { return screen_->root; }
  const xcb_screen_t& screen() const { return *screen_; }
  const DrawTarget& draw() const { return draw_; }
  // The X errors of this connection: kept, told and gone.
  ErrorLog& errors() { return errors_; }

 private:
  void InternAtoms();
  void StartRender();

  xcb_connection_t* c_ = nullptr;
  const xcb_screen_t* screen_ = nullptr;
  bool lost_ = false;
  bool lostReported_ = false;
  Atoms atoms_{};
  DrawTarget draw_;
  ErrorLog errors_;
};

}  // namespace pm::host::x11
