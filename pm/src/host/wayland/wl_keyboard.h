// SPDX-License-Identifier: MIT
// The seat's keymap, as the compositor hands it over (an XKB text keymap in shared memory),
// with xkbcommon: key codes to keysyms under the modifiers and group the compositor reports,
// and the lit locks. Key codes here are XKB's (evdev + 8), as on X11.
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <memory>

namespace pm::host::wayland {

class Keyboard {
 public:
  // A keymap of the format the compositor named, from `fd` (closed here) of `size` bytes.
  void TakeKeymap(uint32_t format, int fd, uint32_t size);
  void Modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
  bool Ready() const { return state_ != nullptr; }
  // The keysym of a key under the modifiers as they stand; NoSymbol without a keymap.
  uint32_t Lookup(uint32_t keycode) const;
  // The keysym on the key's first level of the first group: what the key table files it under.
  uint32_t BaseSym(uint32_t keycode) const;
  // Whether the keymap has the key repeat while held (not the modifiers).
  bool Repeats(uint32_t keycode) const;
  bool Shift() const { return Active(XKB_MOD_NAME_SHIFT); }
  bool Ctrl() const { return Active(XKB_MOD_NAME_CTRL); }
  bool Alt() const { return Active(XKB_MOD_NAME_ALT); }
  bool CapsLock() const { return Lit(XKB_LED_NAME_CAPS); }
  bool NumLock() const { return Lit(XKB_LED_NAME_NUM); }
  bool ScrollLock() const { return Lit(XKB_LED_NAME_SCROLL); }

 private:
  struct Unref {
    void operator()(xkb_context* p) const { xkb_context_unref(p); }
    void operator()(xkb_keymap* p) const { xkb_keymap_unref(p); }
    void operator()(xkb_state* p) const { xkb_state_unref(p); }
  };
  bool Active(const char* mod) const;
  bool Lit(const char* led) const;
  std::unique_ptr<xkb_context, Unref> context_;
  std::unique_ptr<xkb_keymap, Unref> keymap_;
  std::unique_ptr<xkb_state, Unref> state_;
};

}  // namespace pm::host::wayland
