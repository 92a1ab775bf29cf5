// SPDX-License-Identifier: MIT
// One tick's decision: requests in queue order and the bookkeeping left behind.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "idle.h"

namespace {

ULONG g_clock = 0;
int g_clockReads = 0;
ULONG Clock() {
  ++g_clockReads;
  return g_clock;
}

struct Tick {
  std::vector<ULONG> requests;
  ULONG accum;
  ULONG lastActivity;
};

struct World {
  SETTINGS settings{5, ID_CORNER_LOWER_LEFT, 0};
  IDLESTATE state{};
  std::array<BYTE, 256> keys{};
  bool keysRead = true;
  ULONG desktop = 0;  // DeskQueryNews's news

  World() {
    state.desktopRect = {0, 0, 1024, 768};
    state.lastPointerPos = {500, 400};
  }
  Tick Run(POINTL p) {
    Settings = settings;
    IDLEDECISION d{};
    IdleDecide(&p, keysRead ? keys.data() : nullptr, desktop, Clock, &settings, &state, &d);
    EXPECT_EQ(d.lastPointerPos.x, p.x);
    EXPECT_EQ(d.lastPointerPos.y, p.y);
    return {std::vector<ULONG>(d.requests, d.requests + d.cRequests), d.idleAccumMs,
            d.lastActivityMs};
  }
};

const POINTL kCorner{2, 2};
const POINTL kStill{500, 400};
const POINTL kMoved{510, 400};
using R = std::vector<ULONG>;
const ULONG S = UM_START_BLANKING, X = UM_STOP_BLANKING, Z = UM_RESET_IDLE;

struct Situation {
  const char* name;
  ULONG blanked;
  POINTL pointer;
  LONG wait;
  ULONG accumBefore;  // with the clock 1000 ms after lastActivity
  bool key;
  R want;
};

TEST(Decide, TheNineSituationsInQueueOrder) {
  const Situation table[] = {
      {"watching, corner", 0, kCorner, 5, 0, false, {S}},
      {"watching, corner, key", 0, kCorner, 5, 0, true, {Z, S}},
      {"watching, corner, no wait", 0, kCorner, 0, 0, false, {S}},
      {"watching, still, above limit", 0, kStill, 1, 59500, false, {S}},
      {"watching, still, above limit, key", 0, kStill, 1, 59500, true, {Z, S}},
      {"watching, still, below limit", 0, kStill, 1, 58000, false, {}},
      {"watching, still, below limit, key", 0, kStill, 1, 58000, true, {Z}},
      {"watching, still, no wait", 0, kStill, 0, 0, true, {Z}},
      {"watching, still, negative wait", 0, kStill, -3, 0, true, {Z}},
      {"watching, moved", 0, kMoved, 5, 0, false, {Z}},
      {"watching, moved, key", 0, kMoved, 5, 0, true, {Z, Z}},
      {"blanked, key", 1, kStill, 5, 0, true, {Z, X}},
      {"blanked, key, corner", 1, kCorner, 5, 0, true, {Z, X}},
      {"blanked, corner", 1, kCorner, 5, 0, false, {}},
      {"blanked, moved", 1, kMoved, 5, 0, false, {X}},
      {"blanked, moved, no wait, key ignored", 1, kMoved, 0, 0, true, {X}},
      {"blanked, still", 1, kStill, 5, 0, false, {}},
      {"blanked, still, no wait, key ignored", 1, kStill, 0, 0, true, {}},
  };
  for (const Situation& s : table) {
    World w;
    w.settings.waitMinutes = s.wait;
    w.state.blanked = s.blanked;
    w.state.idleAccumMs = s.accumBefore;
    w.state.lastActivityMs = 10000;
    g_clock = 11000;
    if (s.key) w.keys[0x41] = 0x80;
    EXPECT_EQ(w.Run(s.pointer).requests, s.want) << s.name;
  }
}

TEST(Decide, LimitMustBePassedNotReached) {
  World w;
  w.settings.waitMinutes = 1;
  w.state.lastActivityMs = 0;
  w.state.idleAccumMs = 59000;
  g_clock = 1000;  // exactly 60000
  Tick t = w.Run(kStill);
  EXPECT_EQ(t.accum, 60000u);
  EXPECT_TRUE(t.requests.empty());
  w.state.idleAccumMs = t.accum;
  w.state.lastActivityMs = t.lastActivity;
  g_clock = 1001;
  t = w.Run(kStill);
  EXPECT_EQ(t.accum, 60001u);
  EXPECT_EQ(t.requests, R{S});
}

TEST(Decide, ElapsedTimeIsTakenModuloTheClockWrap) {
  World w;
  w.state.lastActivityMs = 0xFFFFFC18u;  // 1000 ms before the wrap
  w.state.idleAccumMs = 100;
  g_clock = 500;
  const Tick t = w.Run(kStill);
  EXPECT_EQ(t.accum, 1600u);
  EXPECT_EQ(t.lastActivity, 500u);
}

TEST(Decide, OnlyAnEntryOfExactly0x80IsAHeldKey) {
  struct {
    BYTE value;
    bool held;
  } cases[] = {{0x80, true}, {0x81, false}, {0x01, false}, {0xC0, false}, {0x00, false}};
  for (auto c : cases) {
    World w;
    w.keys[VK_BUTTON1] = c.value;  // a pointer button counts like a key
    EXPECT_EQ(w.Run(kMoved).requests.size(), c.held ? 2u : 1u) << int(c.value);
  }
}

TEST(Decide, SeveralHeldKeysGiveOneReset) {
  World w;
  for (int i : {3, 0x41, 0x42, 200, 255}) w.keys[i] = 0x80;
  EXPECT_EQ(w.Run(kStill).requests, R{Z});
}

TEST(Decide, NoKeyScanAndNoClockWithoutAWaitTime) {
  for (LONG wait : {0, -1, -128}) {
    World w;
    w.settings.waitMinutes = wait;
    w.keys.fill(0x80);
    g_clockReads = 0;
    EXPECT_EQ(w.Run(kStill).requests, R{Z});
    EXPECT_EQ(g_clockReads, 0);
  }
}

TEST(Decide, ClockIsReadOnlyWhenIdleTimeAccumulates) {
  World w;
  g_clockReads = 0;
  w.Run(kMoved);
  w.Run(kCorner);
  w.state.blanked = 1;
  w.Run(kStill);
  EXPECT_EQ(g_clockReads, 0);
  w.state.blanked = 0;
  w.Run(kStill);
  EXPECT_EQ(g_clockReads, 1);
}

// What the desktop reports beside the pointer and keys. Blanked rows give the idle time the
// blanking kept: above the limit when the wait began it, below when the corner or a request did.
struct News {
  const char* name;
  ULONG blanked;
  POINTL pointer;
  LONG wait;
  ULONG accumBefore;  // with the clock 1000 ms after lastActivity
  ULONG desktop;
  bool key;
  R want;
};

TEST(Decide, TheDesktopsNewsInQueueOrder) {
  const ULONG A = DQN_ACTIVITY, I = DQN_INHIBITED, B = DQN_BLANK, U = DQN_UNBLANK;
  const ULONG P = DQN_POINTERAWAY;
  const News table[] = {
      // Activity and inhibitions start the wait again; they never blank.
      {"watching, still, above limit, activity", 0, kStill, 1, 59500, A, false, {Z}},
      {"watching, still, above limit, inhibited", 0, kStill, 1, 59500, I, false, {Z}},
      {"watching, still, below limit, inhibited, key", 0, kStill, 1, 1000, I, true, {Z, Z}},
      {"watching, moved, activity", 0, kMoved, 5, 0, A, false, {Z}},
      {"watching, still, no wait, inhibited", 0, kStill, 0, 0, I, false, {Z}},
      // The corner and a request to blank still blank, whatever holds the wait.
      {"watching, corner, inhibited", 0, kCorner, 5, 0, I, false, {S}},
      {"watching, blank asked", 0, kStill, 5, 0, B, false, {S}},
      {"watching, blank asked, moved, inhibited", 0, kMoved, 5, 0, B | I | A, false, {S}},
      {"watching, blank asked, no wait", 0, kStill, 0, 0, B, false, {S}},
      {"watching, unblank asked", 0, kStill, 1, 1000, U, false, {}},
      // Activity ends a blanking that the wait began, outside the corner only.
      {"blanked by the wait, activity", 1, kStill, 1, 61000, A, false, {X}},
      {"blanked by the wait, activity, corner", 1, kCorner, 1, 61000, A, false, {}},
      {"blanked by the wait, inhibited", 1, kStill, 1, 61000, I, false, {}},
      {"blanked otherwise, activity", 1, kStill, 1, 30000, A, false, {}},
      {"blanked otherwise, activity, limit reached only", 1, kStill, 1, 60000, A, false, {}},
      {"blanked otherwise, no wait, activity", 1, kStill, 0, 90000, A, false, {}},
      {"blanked, unblank asked", 1, kStill, 5, 0, U, false, {X}},
      {"blanked, unblank asked, corner", 1, kCorner, 5, 0, U, false, {X}},
      {"blanked, unblank asked, key", 1, kStill, 5, 0, U, true, {Z, X}},
      {"blanked, blank asked", 1, kStill, 5, 0, B, false, {}},
      // A pointer on another screen is in no corner of this one, wherever it is on that one.
      {"watching, the corner's place on another screen", 0, kCorner, 5, 0, P, false, {Z}},
      {"watching, the corner's place on another screen, no wait", 0, kCorner, 0, 0, P, false, {Z}},
      {"blanked, to the corner's place on another screen", 1, kCorner, 5, 0, P, false, {X}},
  };
  for (const News& n : table) {
    World w;
    w.settings.waitMinutes = n.wait;
    w.state.blanked = n.blanked;
    w.state.idleAccumMs = n.accumBefore;
    w.state.lastActivityMs = 10000;
    w.desktop = n.desktop;
    g_clock = 11000;
    if (n.key) w.keys[0x41] = 0x80;
    EXPECT_EQ(w.Run(n.pointer).requests, n.want) << n.name;
  }
}

TEST(Decide, ActivityLeavesTheIdleTimeToTheReset) {
  World w;
  w.settings.waitMinutes = 1;
  w.state.idleAccumMs = 30000;
  w.state.lastActivityMs = 10000;
  w.desktop = DQN_INHIBITED;
  g_clock = 11000;
  g_clockReads = 0;
  const Tick t = w.Run(kStill);
  EXPECT_EQ(t.accum, 30000u);
  EXPECT_EQ(t.lastActivity, 10000u);
  EXPECT_EQ(g_clockReads, 0);
}

}  // namespace
