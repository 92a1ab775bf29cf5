// SPDX-License-Identifier: MIT
#include "host/x11/x11_keyboard.h"

// xkb.h names a field `explicit`, a keyword of C++: the header is read with another name for it.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>

#include <algorithm>
#include <cstring>

#include "host/x11/x11_reply.h"

namespace pm::host::x11 {
namespace {

// Turns key codes into keysyms and tracks the keyboard's lit indicators for one connection. Start
// stores the connection and device that the other methods rely on, selects the server's notices
// and reads the first indicator state. OnEvent then either replaces the indicator bits or drops
// the keymap, and the next Lookup builds a new one through LoadKeymap. BaseSyms stands apart from
// that cycle: it asks for the core mapping and never touches the keymap.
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

  static constexpr const char* kNames[] = {"Caps Lock", "Num Lock", "Scroll Lock"};
  xcb_intern_atom_cookie_t atoms[3];
  for (size_t i = 0; i < 3; ++i) {
    atoms[i] = xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(kNames[i])), kNames[i]);
  }
  const auto state = xcb_xkb_get_indicator_state(c, spec);
  for (size_t i = 0; i < 3; ++i) {
    if (const auto r = Collect(c, atoms[i], xcb_intern_atom_reply)) names_[i] = r->atom;
  }
  if (const auto r = Collect(c, state, xcb_xkb_get_indicator_state_reply)) lit_ = r->state;
  FindIndicators();
  return true;
}

// Where the server keeps each of the three indicators (a new keyboard may keep them elsewhere).
void Keyboard::FindIndicators() {
  const auto spec = static_cast<xcb_xkb_device_spec_t>(device_);
  xcb_xkb_get_named_indicator_cookie_t cookies[3] = {};
  for (size_t i = 0; i < 3; ++i) {
    if (names_[i] == XCB_ATOM_NONE) continue;
    cookies[i] = xcb_xkb_get_named_indicator(c_, spec, XCB_XKB_LED_CLASS_DFLT_XI_CLASS,
                                             XCB_XKB_ID_DFLT_XI_ID, names_[i]);
  }
  uint32_t* index[3] = {&caps_, &num_, &scroll_};
  for (size_t i = 0; i < 3; ++i) {
    *index[i] = XKB_LED_INVALID;
    if (names_[i] == XCB_ATOM_NONE) continue;
    const auto r = Collect(c_, cookies[i], xcb_xkb_get_named_indicator_reply);
    if (r && r->found != 0 && r->ndx < 32) *index[i] = r->ndx;
  }
}

bool Keyboard::LoadKeymap() {
  if (!context_) {
    // Neither include paths nor the environment's names: the keymap comes from the server.
    context_.reset(xkb_context_new(static_cast<xkb_context_flags>(
        XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES)));
    if (!context_) return false;
  }
  xkb_keymap* keymap =
      xkb_x11_keymap_new_from_device(context_.get(), c_, device_, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (keymap == nullptr) return false;
  // Keymap and state are both made before either member changes, so a failure leaves no keymap
  // without its state. The context is kept for later loads.
  xkb_state* state = xkb_state_new(keymap);
  if (state == nullptr) {
    xkb_keymap_unref(keymap);
    return false;
  }
  keymap_.reset(keymap);
  state_.reset(state);
  return true;
}

bool Keyboard::OnEvent(const xcb_generic_event_t& ev) {
  // The extension's events share one event code and begin alike; xkbType tells them apart.
  const auto& any = reinterpret_cast<const xcb_xkb_map_notify_event_t&>(ev);
  // deviceID is never negative, so while device_ is still -1 every event is turned away here.
  if (static_cast<int32_t>(any.deviceID) != device_) return false;
  switch (any.xkbType) {
    case XCB_XKB_INDICATOR_STATE_NOTIFY:
      lit_ = reinterpret_cast<const xcb_xkb_indicator_state_notify_event_t&>(ev).state;
      return false;
    case XCB_XKB_NEW_KEYBOARD_NOTIFY:
      // A new keyboard needs its indicators located again as well as a new keymap, hence the fall
      // through.
      FindIndicators();
      [[fallthrough]];
    case XCB_XKB_MAP_NOTIFY:
      state_.reset();
      keymap_.reset();
      // Gives Lookup another try after an earlier load failed.
      keymapFailed_ = false;
      return true;
    default:
      return false;
  }
}

uint32_t Keyboard::Lookup(uint8_t keycode, uint16_t state) {
  if (!state_ && (device_ < 0 || keymapFailed_ || !LoadKeymap())) {
    // A failed load is remembered so that each further key doesn't repeat the round trips; OnEvent
    // clears it. Without a device nothing was tried, and the flag stays false.
    keymapFailed_ = device_ >= 0;
    return XKB_KEY_NoSymbol;
  }
  // The modifiers in the low byte, the group in bits 13 and 14, as the event had them.
  xkb_state_update_mask(state_.get(), state & 0xFF, 0, 0, 0, 0, (state >> 13) & 3);
  const xkb_keysym_t* syms = nullptr;
  const int n = xkb_state_key_get_syms(state_.get(), keycode, &syms);
  // A key that yields several keysyms at once counts as NoSymbol, like one that yields none. For a
  // state of 0x2001 the lookup uses modifier mask 0x01 and group 1.
  return n == 1 ? syms[0] : XKB_KEY_NoSymbol;
}

void Keyboard::BaseSyms(std::span<uint32_t, 256> syms) const {
  std::fill(syms.begin(), syms.end(), uint32_t{XKB_KEY_NoSymbol});
  if (c_ == nullptr) return;
  const xcb_setup_t* setup = xcb_get_setup(c_);
  if (setup == nullptr || setup->min_keycode == 0 || setup->max_keycode < setup->min_keycode) {
    return;
  }
  const auto count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
  const auto r = Collect(c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, count),
                         xcb_get_keyboard_mapping_reply);
  if (!r) return;
  const xcb_keysym_t* all = xcb_get_keyboard_mapping_keysyms(r.get());
  const int length = xcb_get_keyboard_mapping_keysyms_length(r.get());
  const unsigned per = r->keysyms_per_keycode;
  for (unsigned i = 0; per != 0 && i < count && (i + 1) * per <= static_cast<unsigned>(length);
       ++i) {
    syms[setup->min_keycode + i] = all[i * per];
  }
}

}  // namespace pm::host::x11
