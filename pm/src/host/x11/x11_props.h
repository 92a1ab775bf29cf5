// SPDX-License-Identifier: MIT
// Small helpers for window properties and client messages to the window manager.
#pragma once

#include <X11/Xlib.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace pm::host::x11 {

std::string Latin1ToUtf8(std::string_view s);
void SetText(Display* dpy, Window w, Atom prop, Atom type, const std::string& text);
void SetCardinal(Display* dpy, Window w, Atom prop, long value);
// A format-32 property; Xlib hands 32-bit items over as longs. Empty when absent.
std::vector<long> GetLongs(Display* dpy, Window w, Atom prop, Atom type);
// An EWMH request: a client message about `w` sent to the root.
void SendToRoot(Display* dpy, Window root, Window w, Atom type, std::initializer_list<long> l);

}  // namespace pm::host::x11
