// SPDX-License-Identifier: MIT
// The whole program on a headless desktop, through its real message loop and its real
// one-second timer: blanking by the corner, by a held key ending it, and by the wait time,
// followed request by request.
#include <gtest/gtest.h>

#include "support/app_run.h"

namespace {

using R = std::vector<ULONG>;
const ULONG T = WM_TIMER, S = UM_START_BLANKING, X = UM_STOP_BLANKING, Z = UM_RESET_IDLE;

TEST(IdleScenario, CornerKeyAndWaitTime) {
  test::AppRun app;
  auto& h = app.host;
  h.PlacePointer({500, 400});
  h.Then("settings loaded before the first tick",
         [&](auto&) {
           EXPECT_EQ(app.Take(), R{UM_LOAD_SETTINGS});
           EXPECT_EQ(IdleState.blanked, 0u);
           // As if loaded (no profile exists here): the wait and the slider that holds it.
           Settings.waitMinutes = 1;
           WinSendMsg(hwndSlider, SLM_SETSLIDERINFO,
                      MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), MPFROMSHORT(1));
         })
      .Then("into the corner",
            [](auto& h) {
              h.PlacePointer({1, 1});
            })
      .Pass(1000)
      .Then("the tick asked for blanking; it is in force",
            [&](auto&) {
              EXPECT_EQ(app.Take(), (R{T, S}));
              EXPECT_EQ(IdleState.blanked, 1u);
            })
      .Pass(1000)
      .Then("still in the corner: nothing",
            [&](auto& h) {
              EXPECT_EQ(app.Take(), R{T});
              h.SetKeyState(0x41, 0x80);
            })
      .Pass(1000)
      .Then("a held key ends it",
            [&](auto& h) {
              EXPECT_EQ(app.Take(), (R{T, Z, X}));
              EXPECT_EQ(IdleState.blanked, 0u);
              h.SetKeyState(0x41, 0);
              h.PlacePointer({500, 400});
            })
      .Pass(1000)
      .Then("moved out of the corner: the measurement restarts",
            [&](auto&) {
              EXPECT_EQ(app.Take(), (R{T, Z}));
            })
      .Pass(60000)
      .Then("sixty still seconds do not blank",
            [&](auto&) {
              const R got = app.Take();
              EXPECT_EQ(got.size(), 60u);
              EXPECT_EQ(IdleState.idleAccumMs, 60000u);
              EXPECT_EQ(IdleState.blanked, 0u);
            })
      .Pass(1000)
      .Then("the first tick above the limit does", [&](auto&) {
        EXPECT_EQ(app.Take(), (R{T, S}));
        EXPECT_EQ(IdleState.blanked, 1u);
      });
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(h.StepsLeft(), 0u);
}

}  // namespace
