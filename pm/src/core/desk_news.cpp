// SPDX-License-Identifier: MIT
// DeskQueryNews: the host's news of the desktop, as the layer's bits.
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
