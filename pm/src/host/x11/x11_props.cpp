// SPDX-License-Identifier: MIT
#include "host/x11/x11_props.h"

namespace pm::host::x11 {

// Converts text and wraps the property and client message requests of XCB, holding no state
// between calls. The two setters replace a property's whole value and wait for no answer, while
// GetProperty waits for its reply. SetText sends its bytes unchanged, so text for a UTF-8 property
// has to go through Latin1ToUtf8 first.
std::string Latin1ToUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (char c : s) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
    } else {
      // A code from 0x80 up takes two bytes: 0xE9 becomes 0xC3 0xA9.
      out.push_back(static_cast<char>(0xC0 | (b >> 6)));
      out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
  return out;
}

void SetText(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type,
             std::string_view text) {
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, prop, type, 8,
                      static_cast<uint32_t>(text.size()), text.data());
}

void SetItems(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type,
              std::span<const uint32_t> items) {
  // The length counts 32-bit items, not bytes.
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, prop, type, 32,
                      static_cast<uint32_t>(items.size()), items.data());
}

PropertyAsked AskProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type,
                          uint32_t items) {
  return {xcb_get_property(c, 0, w, prop, type, 0, items), type};
}

Property TakeProperty(xcb_connection_t* c, PropertyAsked asked) {
  Property p;
  p.reply_ = Collect(c, asked.cookie, xcb_get_property_reply);
  const xcb_get_property_reply_t* r = p.reply_.get();
  // Another type than asked for comes without a value.
  if (r != nullptr && r->type == asked.type) {
    const int length = xcb_get_property_value_length(r);
    p.value_.format = r->format;
    p.value_.bytes = {static_cast<const uint8_t*>(xcb_get_property_value(r)),
                      static_cast<size_t>(length > 0 ? length : 0)};
  }
  return p;
}

void SendToRoot(xcb_connection_t* c, xcb_window_t root, xcb_window_t w, xcb_atom_t type,
                std::initializer_list<uint32_t> data) {
  xcb_client_message_event_t ev = {};
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = w;
  ev.type = type;
  size_t i = 0;
  for (uint32_t v : data) {
    // A client message has room for five items: further ones are dropped, and unused ones stay
    // zero.
    if (i < 5) ev.data.data32[i++] = v;
  }
  // The event travels as its 32 bytes.
  xcb_send_event(c, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&ev));
}

}  // namespace pm::host::x11
