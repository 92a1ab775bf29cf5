// SPDX-License-Identifier: MIT
#include "host/x11/x11_xinput.h"

#include <xcb/xinput.h>

#include <cstdlib>

namespace pm::host::x11 {

void PrefetchRawPresses(xcb_connection_t* c) { xcb_prefetch_extension_data(c, &xcb_input_id); }

int SelectRawPresses(xcb_connection_t* c, xcb_window_t root) {
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_input_id);
  if (ext == nullptr || !ext->present) return -1;
  // The client's 2.2: raw events reach us whoever holds a grab.
  const auto cookie = xcb_input_xi_query_version(c, 2, 2);
  xcb_input_xi_query_version_reply_t* v = xcb_input_xi_query_version_reply(c, cookie, nullptr);
  const bool recent = v != nullptr && v->major_version >= 2;
  std::free(v);
  if (!recent) return -1;

  struct {
    xcb_input_event_mask_t head;
    uint32_t bits;
  } mask = {{XCB_INPUT_DEVICE_ALL_MASTER, 1},
            XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
  xcb_input_xi_select_events(c, root, 1, &mask.head);
  return ext->major_opcode;
}

RawPress RawPressOf(const xcb_generic_event_t& ev, int opcode) {
  if ((ev.response_type & 0x7F) != XCB_GE_GENERIC || opcode < 0) return {};
  const auto& ge = reinterpret_cast<const xcb_ge_generic_event_t&>(ev);
  if (ge.extension != opcode) return {};
  const auto& raw = reinterpret_cast<const xcb_input_raw_key_press_event_t&>(ev);
  if (ge.event_type == XCB_INPUT_RAW_KEY_PRESS) return {RawKind::Key, raw.detail};
  if (ge.event_type == XCB_INPUT_RAW_BUTTON_PRESS) return {RawKind::Button, raw.detail};
  return {};
}

}  // namespace pm::host::x11
