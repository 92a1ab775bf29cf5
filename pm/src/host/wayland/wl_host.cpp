// SPDX-License-Identifier: MIT
// Connect, the clock, the screen, the pointer, the key table and the desktop's news of the
// Wayland host: the idle protocol's and the session bus's (pm/src/bus), which deliver nothing
// to the core; the tick takes them.
//
// A compositor that answers but offers no layer shell or no idle protocol (weston, mutter)
// cannot host a blanker: no program can cover its screen or see its user's input. The host says
// what it lacks and refuses, rather than half-working through XWayland.
#include "host/wayland/wl_host.h"

#include <cstdlib>
#include <ctime>

#include "host/wayland/wl_connect.h"
#include "host/wayland/wl_terminate.h"
#include "host/keysyms/keysyms.h"
#include "pm/pmwin.h"

namespace pm::host::wayland {

std::unique_ptr<Host> Connect(std::string_view program, std::string& error, Outcome& outcome) {
  outcome = Outcome::NoCompositor;
  if (!CompositorNamed()) return nullptr;
  NameForEnding(program);
  auto host = std::make_unique<WaylandHost>();
  if (!host->Init(program, error)) {
    if (!error.empty()) outcome = Outcome::Refused;
    return nullptr;
  }
  outcome = Outcome::Connected;
  return host;
}

namespace {

void OnPing(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
constexpr xdg_wm_base_listener kWmBaseListener = {OnPing};

void OnCapabilities(void* data, wl_seat*, uint32_t caps);
void OnSeatName(void*, wl_seat*, const char*) {}
constexpr wl_seat_listener kSeatListener = {OnCapabilities, OnSeatName};

}  // namespace

bool WaylandHost::Init(std::string_view program, std::string& error) {
  display_ = wl_display_connect(nullptr);
  if (display_ == nullptr) return false;
  g_.outputs.added = [this](wl_registry* r, uint32_t name, uint32_t version) {
    outputs_.Add(r, name, version, g_.xdgOutputs.get());
  };
  g_.outputs.removed = [this](uint32_t name) { outputs_.Remove(name); };
  ListenToRegistry(display_, g_);
  // The globals; then what the bound objects tell at once (outputs, the seat's abilities).
  if (wl_display_roundtrip(display_) < 0) return false;
  const std::string lacks = g_.Missing();
  if (!lacks.empty()) {
    error = "this Wayland compositor cannot host a screen blanker: it lacks " + lacks +
            ". No program can blank here; the desktop's own screen blanking is the one to use.";
    return false;
  }
  outputs_.WatchLogical(g_.xdgOutputs.get());
  xdg_wm_base_add_listener(g_.wmBase.get(), &kWmBaseListener, this);
  wl_seat_add_listener(g_.seat.get(), &kSeatListener, this);
  if (wl_display_roundtrip(display_) < 0 || wl_display_roundtrip(display_) < 0) return false;
  if (!signals_.Install()) {
    error = "cannot create the signal pipe";
    return false;
  }
  outputs_.changed = false;
  desktop_ = outputs_.Desktop();
  pointerPm_ = {desktop_.cx / 2, desktop_.cy / 2};
  lastInputMs_ = NowMs();
  WatchIdle();
  PlaceCorners();
  bus_.Open(program);
  wl_display_flush(display_);
  return true;
}

namespace {

void OnCapabilities(void* data, wl_seat*, uint32_t caps) {
  static_cast<WaylandHost*>(data)->SeatCapabilities(caps);
}

}  // namespace

void WaylandHost::SeatCapabilities(uint32_t caps) {
  const bool pointer = caps & WL_SEAT_CAPABILITY_POINTER;
  const bool keyboard = caps & WL_SEAT_CAPABILITY_KEYBOARD;
  if (pointer && !pointer_) {
    pointer_.reset(wl_seat_get_pointer(g_.seat.get()));
    wl_pointer_add_listener(pointer_.get(), &kPointerListener, this);
  } else if (!pointer && pointer_) {
    pointer_.reset();
    pointerOn_ = nullptr;
  }
  if (keyboard && !keyboardProxy_) {
    keyboardProxy_.reset(wl_seat_get_keyboard(g_.seat.get()));
    wl_keyboard_add_listener(keyboardProxy_.get(), &kKeyboardListener, this);
  } else if (!keyboard && keyboardProxy_) {
    keyboardProxy_.reset();
    keysOn_ = nullptr;
  }
}

WaylandHost::~WaylandHost() {
  windows_.clear();
  corners_.clear();
  pointerOn_ = keysOn_ = nullptr;
  idleNotification_.reset();
  kdeIdleTimeout_.reset();
  cursorSurface_.reset();
  cursorBuffer_.reset();
  blackPixel_.reset();
  clearPixel_.reset();
  pointer_.reset();
  keyboardProxy_.reset();
  g_ = Globals{};
  outputs_ = Outputs{};
  if (display_) {
    wl_display_flush(display_);
    wl_display_disconnect(display_);
  }
}

uint32_t WaylandHost::NowMs() {
  timespec ts = {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const uint64_t ms =
      static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

Size WaylandHost::ScreenSize() { return {std::max(desktop_.cx, 1), std::max(desktop_.cy, 1)}; }

Point WaylandHost::PointerPos() { return pointerPm_; }

void WaylandHost::KeyTable(std::span<uint8_t, 256> table) {
  std::fill(table.begin(), table.end(), uint8_t{0});
  for (size_t kc = 0; kc < 256; ++kc) {
    if (!keysDown_.test(kc) && !latchedKeys_.test(kc)) continue;
    const uint32_t sym = keyboard_.BaseSym(static_cast<uint32_t>(kc));
    table[sym == 0 ? keysyms::kOtherKeyIndex : keysyms::KeyTableIndex(sym)] = 0x80;
  }
  for (unsigned b = 1; b < buttonsDown_.size(); ++b) {
    if (buttonsDown_.test(b) || latchedButtons_.test(b)) table[keysyms::ButtonTableIndex(b)] = 0x80;
  }
  latchedKeys_.reset();
  latchedButtons_.reset();
  if (keyboard_.CapsLock()) table[VK_CAPSLOCK] |= 0x01;
  if (keyboard_.NumLock()) table[VK_NUMLOCK] |= 0x01;
  if (keyboard_.ScrollLock()) table[VK_SCRLLOCK] |= 0x01;
}

DesktopNews WaylandHost::TakeDesktopNews() {
  DesktopNews n = bus_.TakeNews();
  n.activity = n.activity || resumed_ || !idle_;
  resumed_ = false;
  return n;
}

}  // namespace pm::host::wayland
