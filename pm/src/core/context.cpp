// SPDX-License-Identifier: MIT
// The context object and the host's event sink. The sink only records: input goes to the input
// queue, exposures to invalid regions, and everything that would run a window procedure
// (geometry changes, close and quit requests) waits in a list that the queue works off after the
// host returns.
#include "core/context.h"

#include <cstring>

#include "core/internal.h"
#include "pm/pmwin.h"

namespace pm::core {

namespace {
std::unique_ptr<Context>& Slot() {
  static std::unique_ptr<Context> ctx;
  return ctx;
}
host::Host*& HostSlot() {
  static host::Host* h = nullptr;
  return h;
}
std::function<void(const QMSG&)>& ObserverSlot() {
  static std::function<void(const QMSG&)> observer;
  return observer;
}
std::function<void(Context&)>& CreatedSlot() {
  static std::function<void(Context&)> hook;
  return hook;
}
}  // namespace

void OnContextCreated(std::function<void(Context&)> hook) { CreatedSlot() = std::move(hook); }
void RunCreatedHook(Context& c) {
  if (CreatedSlot()) CreatedSlot()(c);
}

Context* Ctx() { return Slot().get(); }
void ObserveDispatch(std::function<void(const QMSG&)> observer) {
  ObserverSlot() = std::move(observer);
}
void UseHost(host::Host* h) { HostSlot() = h; }
host::Host* InstalledHost() { return HostSlot(); }

std::unique_ptr<Context>& ContextSlot() { return Slot(); }

Context::Context(host::Host& h) : host(h) {
  onDispatch = ObserverSlot();
  desktop.self = HWND_DESKTOP;
  const host::Size s = h.ScreenSize();
  desktop.rect = {0, 0, s.cx, s.cy};
  desktop.created = true;
  desktop.style = WS_VISIBLE;
}

Context::~Context() = default;

Window* Context::Find(HWND hwnd) {
  if (hwnd == HWND_DESKTOP) return &desktop;
  return windows.Get(hwnd);
}

Window* Context::FindTopLevel(host::WindowId w) {
  if (w == 0) return nullptr;
  Window* found = nullptr;
  for (HWND h : desktop.children) {
    Window* win = windows.Get(h);
    if (win && win->hostWindow == w) found = win;
  }
  return found;
}

Window* Context::TopLevelOf(Window* w) {
  while (w && w->parent != HWND_DESKTOP) w = Find(w->parent);
  return w;
}

const WindowClass* Context::FindClass(PCSZ name) const {
  const auto value = reinterpret_cast<std::uintptr_t>(name);
  if ((value & 0xFFFF0000u) == 0xFFFF0000u) {
    for (const auto& c : classes)
      if (c->index == (value & 0xFFFF)) return c.get();
    return nullptr;
  }
  if (!name) return nullptr;
  for (const auto& c : classes)
    if (c->index == 0 && c->name == name) return c.get();
  return nullptr;
}

void Context::Exposed(host::WindowId w, const host::Rect& area) {
  Window* top = FindTopLevel(w);
  if (!top) return;
  // Content coordinates to frame coordinates.
  host::Rect r = area;
  r.x += top->insets.left;
  r.y += top->insets.bottom;
  InvalidateTree(*this, *top, r);
}

void Context::Configured(host::WindowId w, const host::Rect& outer, const host::Insets& insets,
                         host::ShowState state) {
  configures.push_back({w, outer, insets, state});
}

void Context::Key(host::WindowId w, const host::KeyEvent& key) { QueueKey(*this, w, key); }

void Context::PointerMoved(host::WindowId w, host::Point at) { QueuePointer(*this, w, at); }

void Context::Button(host::WindowId w, int button, bool down, host::Point at) {
  QueueButton(*this, w, button, down, at);
}

// Only the keys' whereabouts are kept: the host has already moved them, and a move between
// windows of ours is the core's own doing (a FocusOut of the frame it left arrives after it).
void Context::Activated(host::WindowId w, bool active) {
  Window* top = FindTopLevel(w);
  if (!top) return;
  if (active) {
    keysAway = false;
  } else if (top->self == activeFrame) {
    keysAway = true;
  }
}

void Context::CloseRequested(host::WindowId w) {
  if (Window* top = FindTopLevel(w)) closes.push_back({top->self});
}

void Context::QuitRequested(host::QuitReason why) {
  if (!quitRequest) quitRequest = why;
}

// The desktop window is the screen: whoever asks for its rectangle from now on gets the new one.
void Context::ScreenChanged(host::Size size) {
  desktop.rect = {0, 0, size.cx, size.cy};
  pointerRecheck = true;
}

}  // namespace pm::core
