// SPDX-License-Identifier: MIT
#include "host/x11/x11_props.h"

#include <X11/Xatom.h>

namespace pm::host::x11 {

std::string Latin1ToUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (char c : s) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
    } else {
      out.push_back(static_cast<char>(0xC0 | (b >> 6)));
      out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
  return out;
}

void SetText(Display* dpy, Window w, Atom prop, Atom type, const std::string& text) {
  XChangeProperty(dpy, w, prop, type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()),
                  static_cast<int>(text.size()));
}

void SetCardinal(Display* dpy, Window w, Atom prop, long value) {
  XChangeProperty(dpy, w, prop, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&value), 1);
}

std::vector<long> GetLongs(Display* dpy, Window w, Atom prop, Atom type) {
  Atom actual = 0;
  int format = 0;
  unsigned long n = 0;
  unsigned long rest = 0;
  unsigned char* data = nullptr;
  std::vector<long> out;
  if (XGetWindowProperty(dpy, w, prop, 0, 64, False, type, &actual, &format, &n, &rest, &data) ==
          Success &&
      data != nullptr) {
    if (format == 32) {
      const long* items = reinterpret_cast<const long*>(data);
      out.assign(items, items + n);
    }
    XFree(data);
  }
  return out;
}

void SendToRoot(Display* dpy, Window root, Window w, Atom type, std::initializer_list<long> l) {
  XEvent ev = {};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = type;
  ev.xclient.format = 32;
  int i = 0;
  for (long v : l) ev.xclient.data.l[i++] = v;
  XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
}

}  // namespace pm::host::x11
