// SPDX-License-Identifier: MIT
// Cost of one tick: the decision alone, and a whole WM_TIMER through the queue and the control
// window on the headless desktop (pointer query, key table copy, decision, posts, dispatch of
// what was posted).
#include <benchmark/benchmark.h>

#include <array>

#include "core/context.h"
#include "host/headless/headless_host.h"
#include "idle.h"

namespace {

ULONG g_now = 0;
ULONG Clock() { return g_now += 1000; }

void BM_Decide(benchmark::State& state) {
  SETTINGS s{5, ID_CORNER_LOWER_LEFT, 0};
  IDLESTATE st{};
  st.desktopRect = {0, 0, 1024, 768};
  st.lastPointerPos = {500, 400};
  std::array<BYTE, 256> keys{};
  const POINTL p{500, 400};
  IDLEDECISION d;
  for (auto _ : state) {
    IdleDecide(&p, keys.data(), 0, Clock, &s, &st, &d);
    st.idleAccumMs = d.idleAccumMs % 1000000;
    st.lastActivityMs = d.lastActivityMs;
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_Decide);

MRESULT EXPENTRY Proc(HWND h, ULONG m, MPARAM a, MPARAM b) {
  switch (m) {
    case WM_TIMER:
      IdleTick(h);
      return 0;
    case UM_RESET_IDLE:
      ResetIdle();
      return 0;
  }
  return WinDefWindowProc(h, m, a, b);
}

// A still pointer with the key scan on: every tick reads both inputs and accumulates; a moving
// pointer posts a reset that the loop dispatches too.
void BM_TickThroughQueue(benchmark::State& state) {
  pm::host::headless::HeadlessHost host;
  pm::core::UseHost(&host);
  hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "B", Proc, 0, 0);
  HWND hwnd = WinCreateWindow(HWND_DESKTOP, "B", "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP, 1,
                              nullptr, nullptr);
  IdleState.desktopRect = {0, 0, 1024, 768};
  Settings.waitMinutes = 60;
  const bool moving = state.range(0) != 0;
  WinStartTimer(hab, hwnd, ID_IDLE_TIMER, 1000);
  QMSG q;
  LONG x = 500;
  for (auto _ : state) {
    if (moving) host.PlacePointer({x = 1000 - x, 400});
    host.SetClock(host.NowMs() + 1000);
    // The tick, then whatever it posted.
    do {
      WinGetMsg(hab, &q, NULLHANDLE, 0, 0);
      WinDispatchMsg(hab, &q);
    } while (!pm::core::Ctx()->posted.empty());
    IdleState.idleAccumMs = 0;
  }
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  pm::core::UseHost(nullptr);
}
BENCHMARK(BM_TickThroughQueue)->Arg(0)->Arg(1)->ArgName("moving");

}  // namespace

BENCHMARK_MAIN();
