// SPDX-License-Identifier: MIT
// The keyboard as the keyboard extension describes it, through xkbcommon: key codes to keysyms
// with the user's layout, group and modifiers, the lit indicators (Caps, Num and Scroll Lock),
// and the keymap loaded again when the server's changes. The keymap is built when a key first
// needs it (as Xlib fetches its key symbols on first use): a blanker that only samples the key
// table does not hold it, and what the key table needs comes from the core keyboard mapping.
#pragma once

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <memory>
#include <span>

namespace pm::host::x11 {

class Keyboard {
 public:
  // Sets up the extension, finds the indicators, asks for detectable auto-repeat and for the
  // notifications below. False without the extension: every key is then NoSymbol.
  bool Start(xcb_connection_t* c);
  // The extension's event code, -1 without it.
  int eventBase() const { return eventBase_; }
  // An event of the extension: indicator changes are kept; a changed keymap is dropped, to be
  // built again when a key needs it. True when the keyboard's mapping changed.
  bool OnEvent(const xcb_generic_event_t& ev);

  // The keysym of a key pressed with the modifiers and group of a core event's state field.
  uint32_t Lookup(uint8_t keycode, uint16_t state);
  // The keysym on each key's first level of the first group (what the key table files it
  // under), from the core keyboard mapping, which the server keeps in step with the keymap;
  // NoSymbol for key codes the server has not. One round trip.
  void BaseSyms(std::span<uint32_t, 256> syms) const;

  // Whether Caps, Num or Scroll Lock is lit.
  bool CapsLock() const { return Lit(caps_); }
  bool NumLock() const { return Lit(num_); }
  bool ScrollLock() const { return Lit(scroll_); }

 private:
  struct Unref {
    void operator()(xkb_context* p) const { xkb_context_unref(p); }
    void operator()(xkb_keymap* p) const { xkb_keymap_unref(p); }
    void operator()(xkb_state* p) const { xkb_state_unref(p); }
  };
  bool LoadKeymap();
  void FindIndicators();
  bool Lit(uint32_t led) const { return led < 32 && (lit_ >> led & 1) != 0; }

  xcb_connection_t* c_ = nullptr;
  int32_t device_ = -1;
  int eventBase_ = -1;
  std::unique_ptr<xkb_context, Unref> context_;
  std::unique_ptr<xkb_keymap, Unref> keymap_;
  // Only a scratch state: each lookup sets it from the event's own state field.
  std::unique_ptr<xkb_state, Unref> state_;
  bool keymapFailed_ = false;  // until the server's next notice of a change
  xcb_atom_t names_[3] = {};   // "Caps Lock", "Num Lock", "Scroll Lock"
  uint32_t caps_ = XKB_LED_INVALID, num_ = XKB_LED_INVALID, scroll_ = XKB_LED_INVALID;
  uint32_t lit_ = 0;
};

}  // namespace pm::host::x11
