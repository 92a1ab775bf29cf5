// SPDX-License-Identifier: MIT
// Small helpers for window properties and client messages to the window manager.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "host/x11/x11_decode.h"
#include "host/x11/x11_reply.h"

namespace pm::host::x11 {

std::string Latin1ToUtf8(std::string_view s);
void SetText(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type,
             std::string_view text);
// A property of 32-bit items (CARDINALs or atoms).
void SetItems(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type,
              std::span<const uint32_t> items);

// A question for up to `items` 32-bit items of a property of one type, sent and not yet
// answered.
struct PropertyAsked {
  xcb_get_property_cookie_t cookie;
  xcb_atom_t type;
};
PropertyAsked AskProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type,
                          uint32_t items = 64);

// A property as read: the reply it came in, and its value for the decoders (empty when the
// property is absent, of another type, or the window is gone).
class Property {
 public:
  const PropertyValue& value() const { return value_; }
  // Whether the server answered: not when the window is gone.
  bool answered() const { return reply_ != nullptr; }

 private:
  friend Property TakeProperty(xcb_connection_t*, PropertyAsked);
  Reply<xcb_get_property_reply_t> reply_;
  PropertyValue value_;
};
// Collects the answer to AskProperty; questions asked together are answered in one round trip.
Property TakeProperty(xcb_connection_t* c, PropertyAsked asked);
// A question asked alone: its own round trip.
inline Property GetProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type) {
  return TakeProperty(c, AskProperty(c, w, prop, type));
}

// An EWMH or ICCCM request: a client message about `w` sent to the root.
void SendToRoot(xcb_connection_t* c, xcb_window_t root, xcb_window_t w, xcb_atom_t type,
                std::initializer_list<uint32_t> data);

}  // namespace pm::host::x11
