// SPDX-License-Identifier: MIT
// X errors and failures of the connection: which errors are told, a window the server cannot
// make, a wait that cannot wait.
#include <sys/resource.h>
#include <xcb/xcb.h>

#include <string>

#include "host/x11/x11_native.h"
#include "x11/host_fixture.h"

namespace x11test {
namespace {

int Lines(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

using ErrorsTest = HostTest;

TEST_F(ErrorsTest, AnExpectedErrorIsNotToldAndAnyOtherOnceForEachKind) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  const WindowId w = ShownFrame();
  testing::internal::CaptureStderr();

  // Another client unmaps the frame while the host still thinks it is viewable: the host's
  // focus request meets a window that cannot take the focus, which is part of normal life.
  XUnmapWindow(probe, Xid(w));
  XSync(probe, False);
  host->Activate(w);
  SyncHost();
  Pump(50);

  // Requests on resources that never were: faults, told once for each kind.
  auto* own = static_cast<xcb_connection_t*>(pm::host::x11::NativeConnectionOf(*host));
  ASSERT_NE(own, nullptr);
  const uint32_t never = xcb_generate_id(own);
  xcb_destroy_window(own, never);
  xcb_destroy_window(own, never);
  xcb_free_pixmap(own, never);
  SyncHost();
  Pump(50);

  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Lines(told, "BadMatch"), 0) << told;
  EXPECT_EQ(Lines(told, "BadWindow (invalid Window parameter) (request 4.0)"), 1) << told;
  EXPECT_EQ(Lines(told, "BadPixmap (invalid Pixmap parameter) (request 54.0)"), 1) << told;
  EXPECT_EQ(Lines(told, "noctra: X error"), 2) << told;
  host->DestroyWindow(w);
}

// Another client destroys a frame under the host: what the host asked of it meanwhile fails,
// which follows from the destruction and is no news; the frame is asked to close.
TEST_F(ErrorsTest, RequestsOnAWindowAnotherClientDestroyedAreNotTold) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  const WindowId w = ShownFrame();
  host->BeginPaint(w);  // a surface, with its picture
  host->EndPaint(w);
  testing::internal::CaptureStderr();
  XDestroyWindow(probe, Xid(w));
  XSync(probe, False);
  host->SetTitle(w, "first");
  host->SetOuterRect(w, {20, 20, 150, 80});
  SyncHost();
  ASSERT_TRUE(PumpUntil([&] { return rec.Count(Event::Close) > 0; }));
  Pump(50);
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(told, "");
  host->DestroyWindow(w);
}

TEST_F(ErrorsTest, AWindowAskedForAsTheDisplayGoesIsNoWindow) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  Pump(20);
  XCloseDisplay(probe);
  probe = nullptr;
  server->KillServer();  // the host has not noticed yet
  for (WindowKind kind : {WindowKind::Frame, WindowKind::Cover, WindowKind::Popup}) {
    WindowSpec s;
    s.kind = kind;
    s.outer = {0, 0, 100, 100};
    EXPECT_EQ(host->CreateWindow(s), 0u) << static_cast<int>(kind);
  }
  host->Wait(host->NowMs() + 1000, rec);
  ASSERT_EQ(rec.Count(Event::Quit), 1);
  EXPECT_EQ(rec.Last(Event::Quit)->why, QuitReason::DisplayLost);
}

// A wait whose poll fails for another reason than a signal would come back empty at once, and
// the caller would wait again forever: it is a lost display, which ends the program in order.
TEST_F(ErrorsTest, APollThatFailsIsALostDisplay) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  // With one descriptor the sanitizers cannot make their first check of a dynamic type (they
  // probe memory through a pipe): let them meet the types of the delivery path first, through
  // a window's exposure.
  host->DestroyWindow(ShownFrame());
  Pump(20);
  rec.events.clear();
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit one = saved;
  one.rlim_cur = 1;  // fewer descriptors than the wait polls: poll fails with EINVAL
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &one), 0);
  const uint32_t t0 = host->NowMs();
  host->Wait(t0 + 2000, rec);
  const uint32_t took = host->NowMs() - t0;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  ASSERT_EQ(rec.Count(Event::Quit), 1);
  EXPECT_EQ(rec.Last(Event::Quit)->why, QuitReason::DisplayLost);
  EXPECT_LT(took, 1000u);
  // From now on the host is a quiet no-op that still honours deadlines.
  const uint32_t t1 = host->NowMs();
  host->Wait(t1 + 100, rec);
  EXPECT_GE(host->NowMs() - t1, 99u);
  EXPECT_EQ(rec.Count(Event::Quit), 1);
}

}  // namespace
}  // namespace x11test
