// SPDX-License-Identifier: MIT
// Input from the host becomes queued PM input messages: WM_CHAR to the focus window of the
// host window's frame, pointer messages to the window under the pointer. Disabled windows get
// no input (a modal loop disables the owner).
#include <cstdlib>

#include "core/internal.h"
#include "pm/pmwin.h"

namespace pm::core {
namespace {

constexpr uint32_t kDoubleClickMs = 500;
constexpr int32_t kDoubleClickDistance = 4;

// Deepest showing window under `p` (window coordinates of `w`).
Window* HitTest(Context& c, Window& w, host::Point p) {
  for (auto it = w.children.rbegin(); it != w.children.rend(); ++it) {
    Window* child = c.windows.Get(*it);
    if (!child || !(child->style & WS_VISIBLE)) continue;
    const host::Rect& r = child->rect;
    if (p.x >= r.x && p.x < r.x + r.cx && p.y >= r.y && p.y < r.y + r.cy) {
      return HitTest(c, *child, {p.x - r.x, p.y - r.y});
    }
  }
  return &w;
}

void QueueTo(Context& c, Window& w, ULONG msg, MPARAM mp1, MPARAM mp2) {
  QMSG m{};
  m.hwnd = w.self;
  m.msg = msg;
  m.mp1 = mp1;
  m.mp2 = mp2;
  m.time = c.host.NowMs();
  c.input.push_back(m);
}

// The target under a point given in the host window's content coordinates, and the point in
// the target's own coordinates.
Window* PointerTarget(Context& c, host::WindowId hw, host::Point at, host::Point& local) {
  Window* top = c.FindTopLevel(hw);
  if (!top) return nullptr;
  Window* target = c.windows.Get(c.capture);
  if (target && c.TopLevelOf(target) != top) {
    // Captured elsewhere: give the point in the capture window's own top-level terms.
    Window* ctop = c.TopLevelOf(target);
    at.x += top->rect.x + top->insets.left - ctop->rect.x - ctop->insets.left;
    at.y += top->rect.y + top->insets.bottom - ctop->rect.y - ctop->insets.bottom;
  }
  if (!target) {
    const host::Point framePt{at.x + top->insets.left, at.y + top->insets.bottom};
    target = HitTest(c, *top, framePt);
  }
  const host::Point o = ContentOrigin(c, *target);
  local = {at.x - o.x, at.y - o.y};
  if (!IsEnabledTree(c, *target)) return nullptr;
  return target;
}

}  // namespace

void QueueKey(Context& c, host::WindowId hw, const host::KeyEvent& key) {
  bool lone = false;
  if (!key.up && !key.repeat) {
    c.loneKey = key.vk;  // a character key (no vk) ends any lone key too
  } else if (key.up) {
    lone = key.vk && c.loneKey == key.vk;
    c.loneKey = 0;
  }
  Window* top = c.FindTopLevel(hw);
  if (!top) return;
  Window* target = c.windows.Get(c.focus);
  if (!target || c.TopLevelOf(target) != top) {
    const HWND client = ClientOf(c, *top);
    target = client ? c.windows.Get(client) : top;
  }
  if (!target || !IsEnabledTree(c, *target)) return;
  USHORT fs = KC_SCANCODE;
  if (key.vk) fs |= KC_VIRTUALKEY;
  if (key.ch) fs |= KC_CHAR;
  if (key.up) fs |= KC_KEYUP;
  if (key.repeat) fs |= KC_PREVDOWN;
  if (key.shift) fs |= KC_SHIFT;
  if (key.ctrl) fs |= KC_CTRL;
  if (key.alt) fs |= KC_ALT;
  if (lone) fs |= KC_LONEKEY;
  const ULONG mp1 = fs | (1u << 16) | (static_cast<ULONG>(key.scan) << 24);
  QueueTo(c, *target, WM_CHAR, MPFROMLONG(mp1), MPFROM2SHORT(key.ch, key.vk));
}

void RouteKey(Context& c, QMSG& m) {
  if (m.msg != WM_CHAR) return;
  Window* focus = c.windows.Get(c.focus);
  if (!focus || focus->self == m.hwnd || !IsEnabledTree(c, *focus)) return;
  m.hwnd = focus->self;
}

void QueuePointer(Context& c, host::WindowId hw, host::Point at) {
  c.pointerWindow = hw;
  host::Point local;
  Window* target = PointerTarget(c, hw, at, local);
  if (!target) return;
  const MPARAM mp1 = MPFROM2SHORT(local.x, local.y);
  // Moves coalesce: only the newest position of a run of moves to one window matters.
  if (!c.input.empty() && c.input.back().msg == WM_MOUSEMOVE &&
      c.input.back().hwnd == target->self) {
    c.input.back().mp1 = mp1;
    return;
  }
  QueueTo(c, *target, WM_MOUSEMOVE, mp1, nullptr);
}

void QueueButton(Context& c, host::WindowId hw, int button, bool down, host::Point at) {
  if (button < 1 || button > 3) return;  // the wheel has no PM message here
  host::Point local;
  Window* target = PointerTarget(c, hw, at, local);
  if (!target) return;
  static constexpr ULONG kDown[] = {WM_BUTTON1DOWN, WM_BUTTON2DOWN, WM_BUTTON3DOWN};
  static constexpr ULONG kUp[] = {WM_BUTTON1UP, WM_BUTTON2UP, WM_BUTTON3UP};
  static constexpr ULONG kDouble[] = {WM_BUTTON1DBLCLK, WM_BUTTON2DBLCLK, WM_BUTTON3DBLCLK};
  ULONG msg = down ? kDown[button - 1] : kUp[button - 1];
  if (down) c.loneKey = 0;  // Alt held for a click is no lone Alt
  if (down) {
    // A second press soon after, near the first and on the same window, is a double click.
    const uint32_t now = c.host.NowMs();
    auto& last = c.lastPress;
    const bool near = std::abs(last.at.x - local.x) <= kDoubleClickDistance &&
                      std::abs(last.at.y - local.y) <= kDoubleClickDistance;
    if (last.hwnd == target->self && last.button == button && near &&
        now - last.time <= kDoubleClickMs) {
      msg = kDouble[button - 1];
      last = {};
    } else {
      last = {target->self, button, now, local};
    }
  }
  QueueTo(c, *target, msg, MPFROM2SHORT(local.x, local.y), nullptr);
}

void RecheckPointer(Context& c) { c.pointerRecheck = true; }

void SynthesizePointerMove(Context& c) {
  const host::Point p = c.host.PointerPos();
  // The topmost showing top-level window under the pointer.
  for (auto it = c.desktop.children.rbegin(); it != c.desktop.children.rend(); ++it) {
    Window* top = c.windows.Get(*it);
    if (!top || !(top->style & WS_VISIBLE) || top->state == FrameState::Minimized) continue;
    const host::Rect& r = top->rect;
    if (p.x < r.x || p.x >= r.x + r.cx || p.y < r.y || p.y >= r.y + r.cy) continue;
    const host::Point content{p.x - r.x - top->insets.left, p.y - r.y - top->insets.bottom};
    QueuePointer(c, top->hostWindow, content);
    return;
  }
}

}  // namespace pm::core

using namespace pm::core;
namespace host = pm::host;

BOOL WinQueryPointerPos(HWND hwndDesktop, PPOINTL pptl) {
  Context* c = Ctx();
  if (!c || hwndDesktop != HWND_DESKTOP || !pptl) return FALSE;
  const pm::host::Point p = c->host.PointerPos();
  *pptl = {p.x, p.y};
  return TRUE;
}

BOOL WinSetKeyboardStateTable(HWND hwndDesktop, PBYTE pKeyStateTable, BOOL fSet) {
  Context* c = Ctx();
  if (!c || hwndDesktop != HWND_DESKTOP || !pKeyStateTable) return FALSE;
  if (fSet) return FALSE;  // the system's table is never changed from here
  c->host.KeyTable(std::span<uint8_t, 256>(pKeyStateTable, 256));
  return TRUE;
}

BOOL WinSetCapture(HWND hwndDesktop, HWND hwnd) {
  Context* c = Ctx();
  if (!c || hwndDesktop != HWND_DESKTOP) return FALSE;
  if (hwnd != NULLHANDLE && !c->windows.Get(hwnd)) return FALSE;
  c->capture = hwnd;
  return TRUE;
}

HWND WinQueryCapture(HWND hwndDesktop) {
  Context* c = Ctx();
  if (!c || hwndDesktop != HWND_DESKTOP) return NULLHANDLE;
  return c->windows.Get(c->capture) ? c->capture : NULLHANDLE;
}
