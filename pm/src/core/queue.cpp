// SPDX-License-Identifier: MIT
// The message queue of the one thread: posting, sending, retrieval and dispatch.
//
// Retrieval order, oldest first within a level:
//   1. sent messages: they never wait, WinSendMsg runs the procedure on the caller's stack;
//   2. posted messages, WM_QUIT among them, first in first out;
//   3. input (keys, pointer), first in first out;
//   4. WM_PAINT for a window with an invalid region, generated, never stored;
//      the pointer move that windows' changes call for (RecheckPointer) is made after the
//      paints, or before the input when input waits;
//   5. WM_TIMER for a timer that is due, generated, never stored, so at most one is pending per
//      timer and only when no posted message waits.
// When nothing is there the host waits, until input or the next timer's deadline. What the host
// reports that would run a window procedure (geometry, close, quit) is worked off right after.
#include "core/internal.h"
#include "pm/pmwin.h"

namespace pm::core {
namespace {

constexpr size_t kMaxPosted = 4096;

QMSG Make(Context& c, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  QMSG m{};
  m.hwnd = hwnd;
  m.msg = msg;
  m.mp1 = mp1;
  m.mp2 = mp2;
  m.time = c.host.NowMs();  // ptl stays 0: sampling the pointer would cost a round trip
  return m;
}

// Pre-order walk for the first showing window that needs painting.
Window* FindInvalid(Context& c, Window& w) {
  if (!(w.style & WS_VISIBLE)) return nullptr;
  if (!w.invalid.Empty() && w.self != HWND_DESKTOP) return &w;
  for (HWND h : w.children) {
    Window* child = c.windows.Get(h);
    if (!child) continue;
    if (child->parent == HWND_DESKTOP && child->state == FrameState::Minimized) continue;
    if (Window* found = FindInvalid(c, *child)) return found;
  }
  return nullptr;
}

void WorkOffHostReports(Context& c) {
  auto configures = std::move(c.configures);
  c.configures.clear();
  for (const PendingConfigure& p : configures) {
    Window* top = c.FindTopLevel(p.hostWindow);
    if (!top) continue;
    const FrameState state = p.state == host::ShowState::Minimized   ? FrameState::Minimized
                             : p.state == host::ShowState::Maximized ? FrameState::Maximized
                                                                     : FrameState::Normal;
    const bool insetsChanged = !(top->insets == p.insets);
    const bool stateChanged = state != top->state;
    top->insets = p.insets;
    if (stateChanged) SetFrameState(*top, state, top->rect);
    if (!(top->rect == p.outer) || insetsChanged) ApplyRect(c, *top, p.outer, false);
    // Decorations that change under an outer rectangle that stays still move the client.
    top = c.FindTopLevel(p.hostWindow);
    if (!top) continue;
    if (insetsChanged && top->isFrame) LayoutFrame(c, *top);
    // A new size is painted whole (ApplyRect); a move, or the same rectangle told again (the
    // screen's height changed under it), keeps what the window shows, and whatever the move
    // uncovered the host reports as exposed. A new show state or new decorations are painted
    // whole.
    if ((stateChanged || insetsChanged) && state != FrameState::Minimized)
      InvalidateTree(c, *top, Bounds(*top));
  }

  auto closes = std::move(c.closes);
  c.closes.clear();
  for (const PendingClose& p : closes) {
    Window* frame = c.windows.Get(p.frame);
    if (!frame) continue;
    const HWND client = ClientOf(c, *frame);
    const HWND target = client ? client : frame->self;
    if (target == c.mainClient) Send(c, target, WM_SAVEAPPLICATION, nullptr, nullptr);
    Post(c, target, WM_CLOSE, nullptr, nullptr);
  }

  if (c.quitRequest && !c.quitHandled) {
    c.quitHandled = true;
    if (c.windows.Get(c.mainClient)) {
      Send(c, c.mainClient, WM_SAVEAPPLICATION, nullptr, nullptr);
      Post(c, c.mainClient, WM_CLOSE, nullptr, nullptr);
    } else {
      Post(c, NULLHANDLE, WM_QUIT, nullptr, nullptr);
    }
  }
}

bool TakePosted(Context& c, QMSG& out) {
  while (!c.posted.empty()) {
    out = c.posted.front();
    c.posted.pop_front();
    // A message to a window destroyed since it was posted is dropped.
    if (out.hwnd == NULLHANDLE || c.Find(out.hwnd)) return true;
  }
  return false;
}

bool TakeInput(Context& c, QMSG& out) {
  while (!c.input.empty()) {
    out = c.input.front();
    c.input.pop_front();
    if (!c.Find(out.hwnd)) continue;
    RouteKey(c, out);
    return true;
  }
  return false;
}

}  // namespace

bool Post(Context& c, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (hwnd != NULLHANDLE && !c.Find(hwnd)) return false;
  if (c.posted.size() >= kMaxPosted) return false;
  c.posted.push_back(Make(c, hwnd, msg, mp1, mp2));
  return true;
}

MRESULT Send(Context& c, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* w = c.windows.Get(hwnd);
  if (!w || !w->proc) return nullptr;
  return w->proc(hwnd, msg, mp1, mp2);
}

void GetNext(Context& c, QMSG& out) {
  for (;;) {
    c.host.Poll(c);
    WorkOffHostReports(c);
    if (TakePosted(c, out)) return;
    // Input that waits goes after the look at what the windows' changes put under the pointer.
    if (c.pointerRecheck && !c.input.empty()) {
      c.pointerRecheck = false;
      SynthesizePointerMove(c);
    }
    if (TakeInput(c, out)) return;
    if (Window* w = FindInvalid(c, c.desktop)) {
      out = Make(c, w->self, WM_PAINT, nullptr, nullptr);
      return;
    }
    // With no input waiting the look comes after the paints: the host's query for the pointer
    // then carries them to the display with it, instead of a write of its own.
    if (c.pointerRecheck) {
      c.pointerRecheck = false;
      SynthesizePointerMove(c);
      continue;
    }
    const uint32_t now = c.host.NowMs();
    if (TakeDueTimer(c, now, out)) {
      out.time = now;
      return;
    }
    uint32_t deadline = 0;
    if (NextTimerDeadline(c, now, deadline)) {
      c.host.Wait(deadline, c);
    } else {
      c.host.Wait(std::nullopt, c);
    }
  }
}

MRESULT Dispatch(Context& c, const QMSG& m) {
  if (c.onDispatch) c.onDispatch(m);
  Window* w = c.windows.Get(m.hwnd);
  if (!w || !w->proc) return nullptr;
  MRESULT r = w->proc(m.hwnd, m.msg, m.mp1, m.mp2);
  // A procedure that ignores WM_PAINT must not make the queue generate it forever.
  if (m.msg == WM_PAINT) {
    if (Window* still = c.windows.Get(m.hwnd)) still->invalid = {};
  }
  return r;
}

}  // namespace pm::core

using namespace pm::core;
namespace host = pm::host;

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Context* c = Ctx();
  if (!c || !c->hmq) return FALSE;
  return Post(*c, hwnd, msg, mp1, mp2) ? TRUE : FALSE;
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Context* c = Ctx();
  if (!c) return nullptr;
  return Send(*c, hwnd, msg, mp1, mp2);
}

BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND, ULONG, ULONG) {
  Context* c = Ctx();
  if (!c || c->hab != hab || !c->hmq || !pqmsg) {
    if (pqmsg) *pqmsg = QMSG{};
    return FALSE;
  }
  GetNext(*c, *pqmsg);
  // A key first goes by the accelerators: the focus window passes WM_TRANSLATEACCEL up to its
  // frame, which may turn the message into another (F10 into the menu's SC_APPMENU).
  if (pqmsg->msg == WM_CHAR && c->windows.Get(pqmsg->hwnd))
    Send(*c, pqmsg->hwnd, WM_TRANSLATEACCEL, pqmsg, nullptr);
  return pqmsg->msg == WM_QUIT ? FALSE : TRUE;
}

MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg) {
  Context* c = Ctx();
  if (!c || c->hab != hab || !pqmsg) return nullptr;
  return Dispatch(*c, *pqmsg);
}
