// SPDX-License-Identifier: MIT
// The keyboard as the keyboard extension describes it, through xkbcommon: key codes to keysyms
// with the user's layout, group and modifiers, the lit indicators (Caps, Num and Scroll Lock),
// and the keymap loaded again when the server's changes.
#pragma once

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <memory>

namespace pm::host::x11 {

class Keyboard {
 public:
  // Sets up the extension, loads the core keyboard's keymap, asks for detectable auto-repeat
  // and for the notifications below. False without the extension: every key is then NoSymbol.
  bool Start(xcb_connection_t* c);
  // The extension's event code, -1 without it.
  int eventBase() const { return eventBase_; }
  // An event of the extension: indicator changes are kept, a changed keymap is loaded again.
  // True when the keymap was.
  bool OnEvent(const xcb_generic_event_t& ev);

  // The keysym of a key pressed with the modifiers and group of a core event's state field.
  uint32_t Lookup(uint8_t keycode, uint16_t state) const;
  // The keysym on the key's first level of the first group (what the key table files it under).
  uint32_t BaseSym(uint8_t keycode) const;
  // The key codes the keymap has.
  uint32_t minKeycode() const;
  uint32_t maxKeycode() const;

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
  bool Lit(uint32_t led) const { return led < 32 && (lit_ >> led & 1) != 0; }

  xcb_connection_t* c_ = nullptr;
  int32_t device_ = -1;
  int eventBase_ = -1;
  std::unique_ptr<xkb_context, Unref> context_;
  std::unique_ptr<xkb_keymap, Unref> keymap_;
  // Only a scratch state: each lookup sets it from the event's own state field.
  std::unique_ptr<xkb_state, Unref> state_;
  uint32_t caps_ = XKB_LED_INVALID, num_ = XKB_LED_INVALID, scroll_ = XKB_LED_INVALID;
  uint32_t lit_ = 0;
};

}  // namespace pm::host::x11
