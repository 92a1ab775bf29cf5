// SPDX-License-Identifier: MIT
// Small helpers for window properties and client messages to the window manager.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "host/x11/x11_decode.h"

namespace pm::host::x11 {

std::string Latin1ToUtf8(std::string_view s);
void SetText(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type,
             std::string_view text);
// A property of 32-bit items (CARDINALs or atoms).
void SetItems(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type,
              std::span<const uint32_t> items);

// A property as read: the reply it came in, and its value for the decoders.
class Property {
 public:
  const PropertyValue& value() const { return value_; }

 private:
  friend Property GetProperty(xcb_connection_t*, xcb_window_t, xcb_atom_t, xcb_atom_t);
  struct Free {
    void operator()(void* p) const { std::free(p); }
  };
  std::unique_ptr<xcb_get_property_reply_t, Free> reply_;
  PropertyValue value_;
};
// Up to 64 items of `prop` of `type` (one round trip); an empty value when absent.
Property GetProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type);

// An EWMH or ICCCM request: a client message about `w` sent to the root.
void SendToRoot(xcb_connection_t* c, xcb_window_t root, xcb_window_t w, xcb_atom_t type,
                std::initializer_list<uint32_t> data);

}  // namespace pm::host::x11
