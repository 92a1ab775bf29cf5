// SPDX-License-Identifier: MIT
// Connecting, waiting, the ways out (delete request, signals, a lost display).
#include "x11/host_fixture.h"
#include <X11/Xatom.h>
#include <xcb/xcb.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "host/x11/x11_native.h"

namespace x11test {
namespace {

TEST(X11Connect, FailsWithAOneLineReason) {
  std::string error;
  unsetenv("DISPLAY");
  EXPECT_EQ(Connect("noctra", error), nullptr);
  EXPECT_EQ(error, "DISPLAY is not set");
  setenv("DISPLAY", ":987", 1);
  EXPECT_EQ(Connect("noctra", error), nullptr);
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

// Poll only delivers: what a turn of the queue asks for (the paints of all its windows) stays
// with XCB until the program next waits, and goes out then, in one write with the rest.
TEST_F(LifecycleTest, PollSendsNothingAndTheNextWaitSendsThePaint) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  const WindowId w = ShownFrame({10, 10, 200, 100});
  SyncHost();
  auto* c = static_cast<xcb_connection_t*>(pm::host::x11::NativeConnectionOf(*host));
  const uint64_t before = xcb_total_written(c);
  Surface* s = host->BeginPaint(w);
  ASSERT_NE(s, nullptr);
  s->SetClip({0, 0, 200, 100});
  s->FillRect({0, 0, 200, 100}, 0xFF00C000);
  host->EndPaint(w);
  host->Poll(rec);
  EXPECT_EQ(xcb_total_written(c), before) << "Poll sent the paint";
  host->Wait(host->NowMs(), rec);
  EXPECT_GT(xcb_total_written(c), before) << "the wait did not send it";
  EXPECT_EQ(PixelAt(110, 768 - 60), 0x00C000u);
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

// A server that does not answer (stopped) holds the sample's wait for its replies; a signal
// ends that wait at once, the last sample stands, and the quit is told at the next Poll. From
// then on a reply is awaited only for a short while. (A watchdog wakes the server after a
// while, so a wait that ignores the signal ends, late, rather than hangs.)
TEST_F(LifecycleTest, ASignalEndsTheWaitForAStoppedServersAnswer) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  ASSERT_EQ(server->Xdotool({"mousemove", "300", "200"}).status, 0);
  Pump(50);
  const Point before = host->PointerPos();
  EXPECT_EQ(before, (Point{300, 567}));
  const pid_t xvfb = server->serverPid();
  ASSERT_EQ(kill(xvfb, SIGSTOP), 0);
  std::atomic<bool> done{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 300 && !done; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(xvfb, SIGCONT);
  });
  raise(SIGTERM);
  uint32_t t0 = host->NowMs();
  const Point p = host->PointerPos();
  const uint32_t cutShort = host->NowMs() - t0;
  host->Poll(rec);
  const int quits = rec.Count(Event::Quit);
  t0 = host->NowMs();
  std::array<uint8_t, 256> keys{};
  host->KeyTable(keys);
  const uint32_t bounded = host->NowMs() - t0;
  done = true;
  watchdog.join();
  EXPECT_LT(cutShort, 500u) << "the signal did not end the wait";
  EXPECT_EQ(p, before);
  EXPECT_EQ(quits, 1) << "the signal was not told at the next Poll";
  EXPECT_LT(bounded, 1000u) << "once asked to end, a reply is awaited only for a while";
  // The server back, the samples are answered again.
  ASSERT_EQ(server->Xdotool({"mousemove", "400", "100"}).status, 0);
  EXPECT_TRUE(PumpUntil([&] { return host->PointerPos() == Point{400, 667}; }));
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
