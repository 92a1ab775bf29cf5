// SPDX-License-Identifier: MIT
// The seat's keyboard: its keymap (Keyboard), focus and keys. Keys reach the window whose
// surface has the keyboard focus, as PM key events; a press on a cover is also kept for the
// next key-table read, however short it was.
#include "host/wayland/wl_keyboard.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#include "host/wayland/wl_host.h"
#include "host/keysyms/keysyms.h"

namespace pm::host::wayland {

// The descriptor is closed on every path, since the client owns it once the event arrives. An
// unknown format, a zero size or a failed mmap leaves the former keymap and state in use; a text
// that does not compile leaves both null, so that lookups give NoSymbol and Ready() turns false.
void Keyboard::TakeKeymap(uint32_t format, int fd, uint32_t size) {
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || size == 0) {
    close(fd);
    return;
  }
  void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  // A mapping outlives its descriptor, so this one close serves both the failure exit and the
  // normal path.
  close(fd);
  if (map == MAP_FAILED) return;
  if (!context_) context_.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
  if (context_) {
    // The text ends with a NUL within `size`.
    keymap_.reset(xkb_keymap_new_from_string(context_.get(), static_cast<const char*>(map),
                                             XKB_KEYMAP_FORMAT_TEXT_V1,
                                             XKB_KEYMAP_COMPILE_NO_FLAGS));
  }
  munmap(map, size);
  // The new state holds its own reference to the keymap and starts with no modifier or lock set;
  // Shift() and CapsLock() read false until the next Modifiers call.
  state_.reset(keymap_ ? xkb_state_new(keymap_.get()) : nullptr);
}

void Keyboard::Modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
  // The compositor has worked out the masks already, so they replace the state's whole; key
  // presses are not fed to it as well. The group goes in as the locked layout.
  if (state_) xkb_state_update_mask(state_.get(), depressed, latched, locked, 0, 0, group);
}

uint32_t Keyboard::Lookup(uint32_t keycode) const {
  return state_ ? xkb_state_key_get_one_sym(state_.get(), keycode) : XKB_KEY_NoSymbol;
}

uint32_t Keyboard::BaseSym(uint32_t keycode) const {
  if (!keymap_) return XKB_KEY_NoSymbol;
  const xkb_keysym_t* syms = nullptr;
  // Layout 0, level 0, whatever is held: on a US keymap the A key gives `a` here even with Shift
  // down, where Lookup gives `A`.
  const int n = xkb_keymap_key_get_syms_by_level(keymap_.get(), keycode, 0, 0, &syms);
  return n > 0 ? syms[0] : XKB_KEY_NoSymbol;
}

bool Keyboard::Repeats(uint32_t keycode) const {
  return keymap_ && xkb_keymap_key_repeats(keymap_.get(), keycode) != 0;
}

bool Keyboard::Active(const char* mod) const {
  // xkbcommon answers -1 for a name the keymap lacks; comparing with > 0 makes that read as not
  // active.
  return state_ && xkb_state_mod_name_is_active(state_.get(), mod, XKB_STATE_MODS_EFFECTIVE) > 0;
}

bool Keyboard::Lit(const char* led) const {
  return state_ && xkb_state_led_name_is_active(state_.get(), led) > 0;
}

namespace {

WaylandHost& HostOf(void* data) { return *static_cast<WaylandHost*>(data); }

void OnKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
  HostOf(data).keyboard().TakeKeymap(format, fd, size);
}
void OnEnter(void* data, wl_keyboard*, uint32_t, wl_surface* s, wl_array*) {
  HostOf(data).KeyboardFocus(s, true);
}
void OnLeave(void* data, wl_keyboard*, uint32_t, wl_surface* s) {
  HostOf(data).KeyboardFocus(s, false);
}
void OnKey(void* data, wl_keyboard*, uint32_t serial, uint32_t, uint32_t key, uint32_t state) {
  HostOf(data).KeyboardKey(serial, key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
}
void OnModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched,
                 uint32_t locked, uint32_t group) {
  HostOf(data).keyboard().Modifiers(depressed, latched, locked, group);
}
void OnRepeatInfo(void* data, wl_keyboard*, int32_t rate, int32_t delay) {
  HostOf(data).KeyRepeat(rate, delay);
}

}  // namespace

const wl_keyboard_listener kKeyboardListener = {OnKeymap, OnEnter,     OnLeave,
                                                OnKey,    OnModifiers, OnRepeatInfo};

void WaylandHost::KeyboardFocus(wl_surface* s, bool in) {
  SurfaceTag* tag = TagOf(s);
  repeatAt_.reset();
  if (!in) {
    // A null tag means the surface was destroyed meanwhile, so the focus is dropped; a leave that
    // names some other surface of ours does not take it from keysOn_.
    if (keysOn_ == tag || tag == nullptr) keysOn_ = nullptr;
    // Releases after the focus has gone are not sent here; a bit left set would make the next
    // press of that key look like a repeat.
    keysDown_.reset();
    return;
  }
  keysOn_ = tag;
  if (tag && tag->role == Role::Window) {
    const HostWindow* hw = Find(tag->window);
    if (hw && hw->kind == WindowKind::Frame) lastFrame_ = tag->window;
  }
}

void WaylandHost::KeyboardKey(uint32_t serial, uint32_t key, bool down) {
  SawInput();
  const uint32_t kc = key + 8;
  // SawInput has already run, so a key beyond the range still counts as activity, though it queues
  // nothing. The bound also keeps kc - 8 within the uint8_t scan code (at most 247).
  if (kc >= 256) return;
  if (down) inputSerial_ = serial;
  // Read before the bit is set below, or every press would count as a repeat.
  const bool repeat = down && keysDown_.test(kc);
  keysDown_.set(kc, down);
  if (down && keysOn_ && keysOn_->role == Role::CoverPiece) latchedKeys_.set(kc);
  // The compositor sends a held key once; the client repeats it, at the rate the compositor
  // names, in windows (a cover ends at the first key anyway).
  if (!down && repeatKey_ == kc) repeatAt_.reset();
  // A press that does not repeat, such as Shift on usual keymaps, leaves an earlier key's repeat
  // running; one that does takes it over.
  if (down && repeatRateMs_ > 0 && keyboard_.Repeats(kc) && keysOn_ &&
      keysOn_->role == Role::Window) {
    repeatKey_ = kc;
    repeatAt_ = NowMs() + repeatDelayMs_;
  }
  QueueKey(kc, down, repeat);
}

void WaylandHost::KeyRepeat(int32_t rate, int32_t delay) {
  // 25 a second gives 40 ms. Rates above 1000 would divide to 0, which means no repeat here, hence
  // the floor of 1.
  repeatRateMs_ = rate > 0 ? std::max(1, 1000 / rate) : 0;
  repeatDelayMs_ = std::max(0, delay);
  if (repeatRateMs_ == 0) repeatAt_.reset();
}

void WaylandHost::RepeatDue(uint32_t now) {
  // The signed difference keeps the comparison right when the millisecond clock wraps. The next
  // repeat counts from `now`, so a late call queues one event, not a burst: due at 1000, called at
  // 1130 with 40 ms, next at 1170.
  if (!repeatAt_ || static_cast<int32_t>(now - *repeatAt_) < 0) return;
  *repeatAt_ = now + static_cast<uint32_t>(repeatRateMs_);
  QueueKey(repeatKey_, true, true);
}

void WaylandHost::QueueKey(uint32_t kc, bool down, bool repeat) {
  if (keysOn_ == nullptr || keysOn_->role == Role::Corner) return;
  const WindowId id = keysOn_->window;
  // Looked up as the event is queued, so a repeat follows modifiers changed since the press, and a
  // release may carry another character than its press did.
  const uint32_t sym = keyboard_.Lookup(kc);
  KeyEvent k;
  k.vk = keysyms::VirtualKey(sym);
  k.ch = keysyms::KeyCharacter(sym);
  k.scan = static_cast<uint8_t>(kc - 8);
  k.up = !down;
  k.repeat = repeat;
  k.shift = keyboard_.Shift();
  k.ctrl = keyboard_.Ctrl();
  k.alt = keyboard_.Alt();
  Queue([id, k](HostEvents& s) { s.Key(id, k); });
}

}  // namespace pm::host::wayland
