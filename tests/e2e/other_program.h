// SPDX-License-Identifier: MIT
// Another program beside the one under test: a plain managed window, as an xterm is, that keeps
// the text typed into it.
#pragma once

#include "e2e_fixture.h"
// clang-format off
#include <X11/Xutil.h>
// clang-format on

#include <string>

namespace e2e {

constexpr uint32_t kOtherColour = 0x884422;

// Its own connection, so its events are its own.
class OtherProgram {
 public:
  OtherProgram(const std::string& display, int x, int y, int width, int height) {
    dpy_ = XOpenDisplay(display.c_str());
    if (!dpy_) return;
    XSetWindowAttributes a = {};
    a.background_pixel = kOtherColour;
    a.event_mask = KeyPressMask;
    window_ = XCreateWindow(dpy_, DefaultRootWindow(dpy_), x, y, width, height, 0, CopyFromParent,
                            InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &a);
    XStoreName(dpy_, window_, "Another program");
    XWMHints hints = {};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(dpy_, window_, &hints);
    XSizeHints size = {};
    size.flags = USPosition | USSize;  // where it asks, over the program's window
    size.x = x, size.y = y, size.width = width, size.height = height;
    XSetWMNormalHints(dpy_, window_, &size);
    XMapWindow(dpy_, window_);
    XSync(dpy_, False);
  }
  ~OtherProgram() {
    if (dpy_) XCloseDisplay(dpy_);
  }
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

  Window window() const { return window_; }
  // As `xdotool windowfocus` does, where no window manager hands out the keys.
  void TakeFocus() {
    XSetInputFocus(dpy_, window_, RevertToParent, CurrentTime);
    XSync(dpy_, False);
  }
  bool Viewable() {
    XWindowAttributes a;
    return XGetWindowAttributes(dpy_, window_, &a) && a.map_state == IsViewable;
  }
  // What has been typed into it so far.
  const std::string& Typed() {
    while (XPending(dpy_)) {
      XEvent e;
      XNextEvent(dpy_, &e);
      if (e.type != KeyPress) continue;
      char text[8];
      KeySym sym = 0;
      const int n = XLookupString(&e.xkey, text, sizeof text, &sym, nullptr);
      typed_.append(text, static_cast<size_t>(n > 0 ? n : 0));
    }
    return typed_;
  }

 private:
  Display* dpy_ = nullptr;
  Window window_ = 0;
  std::string typed_;
};

}  // namespace e2e
