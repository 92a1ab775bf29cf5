// SPDX-License-Identifier: MIT
// DeskQueryNews: the host's news of the desktop, as the layer's bits; DeskSetNewsTimer: the timer
// that a request of the desktop's makes due at once, so it is answered without waiting a period.
#include "core/internal.h"
#include "pm/desk_news.h"

using namespace pm::core;

ULONG DeskQueryNews(HAB hab) {
  Context* c = Ctx();
  if (!c || c->hab != hab) return 0;
  const pm::host::DesktopNews n = c->host.TakeDesktopNews();
  ULONG fl = 0;
  if (n.activity) fl |= DQN_ACTIVITY;
  if (n.inhibited) fl |= DQN_INHIBITED;
  if (n.blank) fl |= DQN_BLANK;
  if (n.unblank) fl |= DQN_UNBLANK;
  if (n.pointerAway) fl |= DQN_POINTERAWAY;
  return fl;
}

namespace pm::core {

// Only a due time changes: the queue makes the WM_TIMER as for any due timer, so it is never
// pending twice and comes after what is posted.
void Context::DesktopAsked() {
  if (newsTimerWindow == NULLHANDLE) return;
  for (Timer& t : timers) {
    if (t.used && t.hwnd == newsTimerWindow && t.id == newsTimerId) t.dueMs = host.NowMs();
  }
}

}  // namespace pm::core

BOOL DeskSetNewsTimer(HAB hab, HWND hwnd, ULONG idTimer) {
  Context* c = Ctx();
  if (!c || c->hab != hab) return FALSE;
  if (hwnd != NULLHANDLE && !c->windows.Get(hwnd)) return FALSE;
  c->newsTimerWindow = hwnd;
  c->newsTimerId = idTimer;
  return TRUE;
}
