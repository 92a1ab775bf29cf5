// SPDX-License-Identifier: MIT
// The whole program on a headless desktop whose other programs speak up: a film player that
// resets the idle time every ten seconds, a presentation that holds an inhibition, and requests
// to blank and to end it. Minutes pass on the virtual clock.
#include <gtest/gtest.h>

#include "support/app_run.h"

namespace {

using R = std::vector<ULONG>;

// A one-minute wait, as if loaded, with the slider that holds it.
void OneMinuteWait(test::AppRun& app) {
  // Drops the requests recorded so far, so that a later Take would return only what came after the
  // wait was set.
  app.Take();
  Settings.waitMinutes = 1;
  WinSendMsg(hwndSlider, SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE),
             MPFROMSHORT(1));
}

// The film runs for 18 x 10 = 180 seconds, three times the wait, but no stretch between two resets
// is longer than ten seconds, so the idle time never gets near the minute.
TEST(DesktopNews, AFilmPlayersResetsKeepTheScreenOn) {
  test::AppRun app;
  auto& h = app.host;
  h.PlacePointer({500, 400});
  h.Then("a one-minute wait", [&](auto&) { OneMinuteWait(app); });
  for (int i = 0; i < 18; ++i) {  // three minutes of film
    h.Pass(10000).Then("the player resets the idle time", [](auto& h) { h.DesktopActivity(); });
  }
  h.Pass(1000).Then("three minutes still, never blanked", [&](auto&) {
    EXPECT_EQ(IdleState.blanked, 0u);
    // Ten seconds between two resets and one more tick give the bound of 11000; a count running
    // since the start would be far above it.
    EXPECT_LT(IdleState.idleAccumMs, 11000u);
  });
  // The film ends: the wait counts from the last reset.
  h.Pass(59000).Then("a minute after the last reset: not yet",
                     [&](auto&) { EXPECT_EQ(IdleState.blanked, 0u); });
  // The limit has to be exceeded, not just reached: 1000 + 59000 = 60000 ms after the last reset
  // the screen is still on, and two more seconds make 62000.
  h.Pass(2000).Then("above the minute: blanked", [&](auto&) { EXPECT_EQ(IdleState.blanked, 1u); });
  h.Then("the player starts again", [](auto& h) { h.DesktopActivity(); })
      .Pass(1000)
      .Then("its reset ends the blanking the wait began",
            [&](auto&) { EXPECT_EQ(IdleState.blanked, 0u); });
  EXPECT_EQ(app.Run(), 0);
  // A step that was never reached checks nothing, so the run proves something only if none is left
  // over.
  EXPECT_EQ(h.StepsLeft(), 0u);
}

TEST(DesktopNews, AnInhibitionHoldsTheWaitButNotTheCorner) {
  test::AppRun app;
  auto& h = app.host;
  h.PlacePointer({500, 400});
  h.Then("a one-minute wait, a presentation inhibits",
         [&](auto& h) {
           OneMinuteWait(app);
           h.Inhibit(true);
         })
      .Pass(180000)
      .Then("three still minutes: not blanked", [&](auto&) { EXPECT_EQ(IdleState.blanked, 0u); })
      .Then("into the corner",
            [](auto& h) {
              // This point lies in the lower-left corner, the one in force as long as the setting
              // is not changed.
              h.PlacePointer({1, 1});
            })
      .Pass(1000)
      .Then("the corner blanks all the same", [&](auto&) { EXPECT_EQ(IdleState.blanked, 1u); })
      .Then("out again",
            [](auto& h) {
              h.PlacePointer({500, 400});
            })
      .Pass(1000)
      .Then("the desktop is back; the presentation ends",
            [&](auto& h) {
              EXPECT_EQ(IdleState.blanked, 0u);
              // The count starts afresh here: 60 seconds later it is at the limit but not above
              // it, and 62 seconds later it is above.
              h.Inhibit(false);
            })
      .Pass(60000)
      .Then("the wait counts from the end of the inhibition",
            [&](auto&) { EXPECT_EQ(IdleState.blanked, 0u); })
      .Pass(2000)
      .Then("and blanks", [&](auto&) { EXPECT_EQ(IdleState.blanked, 1u); });
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(h.StepsLeft(), 0u);
}

// How the blanking began decides what ends it. In the film test activity ends one that the wait
// began; here one that was asked for goes on through it.
TEST(DesktopNews, ABlankingAskedForEndsByAskOrMoveNotByActivity) {
  test::AppRun app;
  auto& h = app.host;
  h.PlacePointer({500, 400});
  h.Then("a one-minute wait; blanking asked for",
         [&](auto& h) {
           OneMinuteWait(app);
           h.AskBlank(true);
         })
      .Pass(1000)
      .Then("blanked at the next tick",
            [&](auto& h) {
              EXPECT_EQ(IdleState.blanked, 1u);
              h.DesktopActivity();
            })
      .Pass(1000)
      .Then("activity leaves it blank",
            [&](auto& h) {
              EXPECT_EQ(IdleState.blanked, 1u);
              h.AskBlank(false);
            })
      .Pass(1000)
      .Then("the end asked for ends it",
            [&](auto& h) {
              EXPECT_EQ(IdleState.blanked, 0u);
              h.AskBlank(true);
            })
      .Pass(1000)
      .Then("blanked again",
            [&](auto& h) {
              EXPECT_EQ(IdleState.blanked, 1u);
              // The pointer moves 100 pixels sideways and stays out of the corners, so the move
              // alone has to end the second blanking.
              h.PlacePointer({600, 400});
            })
      .Pass(1000)
      .Then("a move ends it as usual", [&](auto&) { EXPECT_EQ(IdleState.blanked, 0u); });
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(h.StepsLeft(), 0u);
}

// A request is answered when it comes, not at the next tick: to blank, to end the blanking, and
// to blank again, each at the moment it was asked, with the idle monitor's tick taking it.
TEST(DesktopNews, ARequestIsTakenAtOnceNotAtTheNextTick) {
  test::AppRun app;
  auto& h = app.host;
  h.PlacePointer({500, 400});
  uint32_t askedAt = 0;
  h.Then("a one-minute wait", [&](auto&) { OneMinuteWait(app); }).Pass(1300);
  for (const bool on : {true, false, true}) {
    h.Then("asked",
           [&, on](auto& h) {
             app.Take();
             askedAt = h.NowMs();
             h.AskBlank(on);
           })
        .Then("answered at once",
              [&, on](auto& h) {
                EXPECT_EQ(IdleState.blanked, on ? 1u : 0u) << on;
                EXPECT_EQ(app.Take(),
                          (R{WM_TIMER, on ? ULONG{UM_START_BLANKING} : ULONG{UM_STOP_BLANKING}}))
                    << on;
                EXPECT_EQ(h.NowMs(), askedAt) << on;
              })
        .Pass(400);
  }
  h.Pass(1000).Then("the ticks run on from there: black", [&](auto&) {
    EXPECT_EQ(IdleState.blanked, 1u);
    EXPECT_EQ(app.Take(), R{WM_TIMER});
  });
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(h.StepsLeft(), 0u);
}

}  // namespace
