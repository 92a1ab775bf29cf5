// SPDX-License-Identifier: MIT
// The decision of one tick: key scan, then Watching or Blanked, then the pointer kept for the
// next tick. Nothing here touches a window; IdleTick posts what this decides.
#include "idle.h"

static VOID Request(IDLEDECISION* d, ULONG msg) { d->requests[d->cRequests++] = msg; }

// Blanked by the wait: the idle time that passed the limit is kept until blanking stops.
static BOOL BlankedByWait(const SETTINGS* pSettings, const IDLESTATE* pState) {
  return pSettings->waitMinutes > 0 &&
         (ULONG)pSettings->waitMinutes * MS_PER_MINUTE < pState->idleAccumMs;
}

VOID IdleDecide(const POINTL* pptlPointer, const BYTE* keyTable, ULONG flDesktop, PFNCLOCK pfnClock,
                const SETTINGS* pSettings, const IDLESTATE* pState, IDLEDECISION* d) {
  const POINTL p = *pptlPointer;
  d->cRequests = 0;
  d->idleAccumMs = pState->idleAccumMs;
  d->lastActivityMs = pState->lastActivityMs;

  BOOL keyHeld = FALSE;
  if (pSettings->waitMinutes > 0 && keyTable) {
    for (int i = 0; i < KEY_TABLE_SIZE; i++) {
      if (keyTable[i] == KEY_HELD) {
        keyHeld = TRUE;
        Request(d, UM_RESET_IDLE);
        break;
      }
    }
  }

  const BOOL moved = (p.x != pState->lastPointerPos.x || p.y != pState->lastPointerPos.y);
  // A pointer on another screen of the display is in no corner of ours, whatever its place.
  const BOOL inCorner =
      !(flDesktop & DQN_POINTERAWAY) &&
      IsInReachableCorner(p, pState->desktopRect, pState->monitors, pState->cMonitors);
  const BOOL activity = (flDesktop & DQN_ACTIVITY) != 0;
  const BOOL waitAgain = (flDesktop & (DQN_ACTIVITY | DQN_INHIBITED)) != 0;
  if (!pState->blanked) {
    if (inCorner || (flDesktop & DQN_BLANK)) {
      Request(d, UM_START_BLANKING);
    } else if (!moved && pSettings->waitMinutes > 0 && !waitAgain) {
      const ULONG now = pfnClock();
      d->idleAccumMs = pState->idleAccumMs + (now - pState->lastActivityMs);
      d->lastActivityMs = now;
      const ULONG limit = (ULONG)pSettings->waitMinutes * MS_PER_MINUTE;
      if (limit < d->idleAccumMs) Request(d, UM_START_BLANKING);
    } else {
      Request(d, UM_RESET_IDLE);
    }
  } else {
    if (keyHeld) {
      Request(d, UM_STOP_BLANKING);
    } else if (!inCorner && moved) {
      Request(d, UM_STOP_BLANKING);
    } else if (flDesktop & DQN_UNBLANK) {
      Request(d, UM_STOP_BLANKING);
    } else if (activity && !inCorner && BlankedByWait(pSettings, pState)) {
      Request(d, UM_STOP_BLANKING);
    }
  }
  d->lastPointerPos = p;
}
