// SPDX-License-Identifier: MIT
// Connecting, waiting, the ways out (delete request, signals, a lost display).
#include "x11/host_fixture.h"
#include <X11/Xatom.h>

#include <csignal>
#include <cstdlib>

namespace x11test {
namespace {

TEST(X11Connect, FailsWithAOneLineReason) {
  std::string error;
  unsetenv("DISPLAY");
  EXPECT_EQ(Connect(error), nullptr);
  EXPECT_EQ(error, "DISPLAY is not set");
  setenv("DISPLAY", ":987", 1);
  EXPECT_EQ(Connect(error), nullptr);
  EXPECT_EQ(error, "cannot open display :987");
}

class LifecycleTest : public HostTest {
 protected:
  WindowId MakeFrame() {
    WindowSpec s;
    s.outer = {10, 10, 200, 100};
    s.title = "t";
    s.className = "c";
    WindowId w = host->CreateWindow(s);
    host->Show(w, true);
    return w;
  }
};

TEST_F(LifecycleTest, WaitHonoursItsDeadlineAndPollDoesNotBlock) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  Pump(50);
  uint32_t t0 = host->NowMs();
  host->Poll(rec);
  EXPECT_LT(host->NowMs() - t0, 50u);
  host->Wait(t0 + 200, rec);
  uint32_t took = host->NowMs() - t0;
  EXPECT_GE(took, 199u);
  EXPECT_LT(took, 400u);
  EXPECT_TRUE(rec.events.empty());
}

TEST_F(LifecycleTest, DeleteWindowBecomesCloseRequested) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  WindowId w = MakeFrame();
  Pump(50);
  XEvent ev = {};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = Xid(w);
  ev.xclient.message_type = XInternAtom(probe, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(probe, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(probe, Xid(w), False, NoEventMask, &ev);
  XSync(probe, False);
  ASSERT_TRUE(PumpUntil([&] { return rec.Count(Event::Close) > 0; }));
  EXPECT_EQ(rec.Last(Event::Close)->w, w);
  EXPECT_EQ(rec.Count(Event::Quit), 0);
}

TEST_F(LifecycleTest, SignalsBecomeQuitRequested) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    rec.events.clear();
    raise(sig);
    uint32_t t0 = host->NowMs();
    host->Wait(std::nullopt, rec);  // must not need a deadline to wake
    EXPECT_LT(host->NowMs() - t0, 500u);
    ASSERT_EQ(rec.Count(Event::Quit), 1) << sig;
    EXPECT_EQ(rec.Last(Event::Quit)->why, QuitReason::Signal);
  }
}

TEST_F(LifecycleTest, LostDisplayIsReportedOnceAndLeavesSafeNoOps) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  WindowId w = MakeFrame();
  ASSERT_EQ(server->Xdotool({"mousemove", "100", "200"}).status, 0);
  EXPECT_EQ(host->PointerPos(), (Point{100, 567}));
  Pump(50);
  XCloseDisplay(probe);
  probe = nullptr;
  server->KillServer();
  uint32_t t0 = host->NowMs();
  ASSERT_TRUE(PumpUntil([&] { return rec.Count(Event::Quit) > 0; }, 2000));
  EXPECT_LT(host->NowMs() - t0, 1000u);
  EXPECT_EQ(rec.Last(Event::Quit)->why, QuitReason::DisplayLost);

  // Everything afterwards is a harmless no-op, and the loss is not reported again.
  std::array<uint8_t, 256> table{};
  host->KeyTable(table);
  EXPECT_EQ(std::count(table.begin(), table.end(), 0), 256);
  EXPECT_EQ(host->PointerPos(), (Point{100, 567}));  // the last known, not a corner
  host->SetTitle(w, "x");
  host->SetOuterRect(w, {0, 0, 10, 10});
  host->Activate(w);
  Surface* s = host->BeginPaint(w);
  ASSERT_NE(s, nullptr);
  s->FillRect({0, 0, 5, 5}, 0xFF000000);
  host->EndPaint(w);
  EXPECT_EQ(host->CreateWindow({}), 0u);
  uint32_t t1 = host->NowMs();
  host->Wait(t1 + 100, rec);
  EXPECT_GE(host->NowMs() - t1, 99u);
  host->Poll(rec);
  EXPECT_EQ(rec.Count(Event::Quit), 1);
  host->DestroyWindow(w);
  host.reset();
}

TEST_F(LifecycleTest, LossFoundOutsideTheWaitIsReportedByTheNextWait) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  Pump(20);
  server->KillServer();
  host->PointerPos();  // meets the dead connection first
  host->Wait(host->NowMs() + 1000, rec);
  ASSERT_EQ(rec.Count(Event::Quit), 1);
  EXPECT_EQ(rec.Last(Event::Quit)->why, QuitReason::DisplayLost);
}

}  // namespace
}  // namespace x11test
