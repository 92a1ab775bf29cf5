// SPDX-License-Identifier: MIT
#include "host/x11/x11_keyboard.h"

// xkb.h names a field `explicit`, a keyword of C++: the header is read with another name for it.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>

#include <cstdlib>

namespace pm::host::x11 {
namespace {

constexpr uint16_t kEvents = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY |
                             XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                             XCB_XKB_EVENT_TYPE_INDICATOR_STATE_NOTIFY;
constexpr uint16_t kMapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                               XCB_XKB_MAP_PART_MODIFIER_MAP |
                               XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS |
                               XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;

}  // namespace

bool Keyboard::Start(xcb_connection_t* c) {
  c_ = c;
  uint8_t base = 0;
  if (!xkb_x11_setup_xkb_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                   XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &base,
                                   nullptr)) {
    return false;
  }
  device_ = xkb_x11_get_core_keyboard_device_id(c);
  if (device_ < 0) return false;
  // Neither include paths nor the environment's names: the keymap comes from the server.
  context_.reset(xkb_context_new(static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES |
                                                                XKB_CONTEXT_NO_ENVIRONMENT_NAMES)));
  if (!context_ || !LoadKeymap()) return false;
  eventBase_ = base;

  const auto spec = static_cast<xcb_xkb_device_spec_t>(device_);
  // Auto-repeat without the releases between the presses: a held key repeats as presses.
  xcb_discard_reply(
      c, xcb_xkb_per_client_flags(c, spec, XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                  XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0)
             .sequence);
  xcb_xkb_select_events_details_t details = {};
  details.affectNewKeyboard = details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
  details.affectIndicatorState = details.indicatorStateDetails = 0xFFFFFFFF;
  xcb_xkb_select_events_aux(c, spec, kEvents, 0, 0, kMapParts, kMapParts, &details);
  const auto cookie = xcb_xkb_get_indicator_state(c, spec);
  if (xcb_xkb_get_indicator_state_reply_t* r =
          xcb_xkb_get_indicator_state_reply(c, cookie, nullptr)) {
    lit_ = r->state;
    std::free(r);
  }
  return true;
}

bool Keyboard::LoadKeymap() {
  xkb_keymap* keymap =
      xkb_x11_keymap_new_from_device(context_.get(), c_, device_, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (keymap == nullptr) return false;
  xkb_state* state = xkb_state_new(keymap);
  if (state == nullptr) {
    xkb_keymap_unref(keymap);
    return false;
  }
  keymap_.reset(keymap);
  state_.reset(state);
  // The keymap's indicator indexes are the server's.
  caps_ = xkb_keymap_led_get_index(keymap, XKB_LED_NAME_CAPS);
  num_ = xkb_keymap_led_get_index(keymap, XKB_LED_NAME_NUM);
  scroll_ = xkb_keymap_led_get_index(keymap, XKB_LED_NAME_SCROLL);
  return true;
}

bool Keyboard::OnEvent(const xcb_generic_event_t& ev) {
  // The extension's events share one event code and begin alike; xkbType tells them apart.
  const auto& any = reinterpret_cast<const xcb_xkb_map_notify_event_t&>(ev);
  if (static_cast<int32_t>(any.deviceID) != device_) return false;
  switch (any.xkbType) {
    case XCB_XKB_INDICATOR_STATE_NOTIFY:
      lit_ = reinterpret_cast<const xcb_xkb_indicator_state_notify_event_t&>(ev).state;
      return false;
    case XCB_XKB_NEW_KEYBOARD_NOTIFY:
    case XCB_XKB_MAP_NOTIFY:
      return LoadKeymap();
    default:
      return false;
  }
}

uint32_t Keyboard::Lookup(uint8_t keycode, uint16_t state) const {
  if (!state_) return XKB_KEY_NoSymbol;
  // The modifiers in the low byte, the group in bits 13 and 14, as the event had them.
  xkb_state_update_mask(state_.get(), state & 0xFF, 0, 0, 0, 0, (state >> 13) & 3);
  const xkb_keysym_t* syms = nullptr;
  const int n = xkb_state_key_get_syms(state_.get(), keycode, &syms);
  return n == 1 ? syms[0] : XKB_KEY_NoSymbol;
}

uint32_t Keyboard::BaseSym(uint8_t keycode) const {
  if (!keymap_) return XKB_KEY_NoSymbol;
  const xkb_keysym_t* syms = nullptr;
  const int n = xkb_keymap_key_get_syms_by_level(keymap_.get(), keycode, 0, 0, &syms);
  return n >= 1 ? syms[0] : XKB_KEY_NoSymbol;
}

uint32_t Keyboard::minKeycode() const {
  return keymap_ ? xkb_keymap_min_keycode(keymap_.get()) : 0;
}
uint32_t Keyboard::maxKeycode() const {
  return keymap_ ? xkb_keymap_max_keycode(keymap_.get()) : 0;
}

}  // namespace pm::host::x11
