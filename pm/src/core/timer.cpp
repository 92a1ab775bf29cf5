// SPDX-License-Identifier: MIT
// Timers: a fixed table of (window, id) entries. A timer is a due time, not a queued message:
// the queue makes WM_TIMER from it when nothing else waits, so one is pending at most, and a
// late timer fires once and reloads from now instead of catching up in a burst.
#include "core/internal.h"
#include "pm/pmwin.h"

namespace pm::core {
namespace {
// Wrap-safe "a is at or after b" on the 32-bit millisecond clock.
bool AtOrAfter(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) >= 0; }
}  // namespace

void DropTimersOf(Context& c, HWND hwnd) {
  for (auto& t : c.timers)
    if (t.used && t.hwnd == hwnd) t = {};
}

bool NextTimerDeadline(Context& c, uint32_t now, uint32_t& deadline) {
  bool any = false;
  uint32_t best = 0;
  for (const auto& t : c.timers) {
    if (!t.used) continue;
    const uint32_t remaining = AtOrAfter(now, t.dueMs) ? 0 : t.dueMs - now;
    if (!any || remaining < best) best = remaining;
    any = true;
  }
  deadline = now + best;
  return any;
}

bool TakeDueTimer(Context& c, uint32_t now, QMSG& out) {
  Timer* pick = nullptr;
  for (auto& t : c.timers) {
    if (!t.used || !AtOrAfter(now, t.dueMs)) continue;
    if (!pick || AtOrAfter(pick->dueMs, t.dueMs + 1)) pick = &t;  // the longest overdue first
  }
  if (!pick) return false;
  pick->dueMs = now + pick->periodMs;
  out = QMSG{};
  out.hwnd = pick->hwnd;
  out.msg = WM_TIMER;
  out.mp1 = MPFROMSHORT(pick->id);
  return true;
}

}  // namespace pm::core

using namespace pm::core;
namespace host = pm::host;

ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout) {
  Context* c = Ctx();
  if (!c || c->hab != hab || !c->hmq) return 0;
  if (hwnd != NULLHANDLE && !c->windows.Get(hwnd)) return 0;
  const uint32_t now = c->host.NowMs();
  Timer* slot = nullptr;
  for (auto& t : c->timers) {
    if (t.used && t.hwnd == hwnd && t.id == idTimer) {
      slot = &t;  // restarting an id resets it
      break;
    }
  }
  if (!slot) {
    for (auto& t : c->timers) {
      if (!t.used) {
        slot = &t;
        break;
      }
    }
  }
  if (!slot) return 0;
  *slot = {true, hwnd, idTimer, dtTimeout, now + dtTimeout};
  return idTimer ? idTimer : 1;
}

BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer) {
  Context* c = Ctx();
  if (!c || c->hab != hab) return FALSE;
  for (auto& t : c->timers) {
    if (t.used && t.hwnd == hwnd && t.id == idTimer) {
      t = {};
      return TRUE;
    }
  }
  return FALSE;
}

ULONG WinGetCurrentTime(HAB hab) {
  Context* c = Ctx();
  if (!c || c->hab != hab) return 0;
  return c->host.NowMs();
}
