// SPDX-License-Identifier: MIT
// The one blocking call: X events and signals become HostEvents here and in x11_dispatch.cpp,
// nowhere else.
//
// Wait: deliver what is queued already (kept back by a key-table read, or queued by XCB during
// a round trip or a write), else poll the X socket and the signal pipe until the deadline, or
// until the next grab retry is due, and read only what poll says is there. EINTR just loops;
// any other failure of poll loses the display, which ends the program in order. Wait sends what
// is buffered before it polls. Poll delivers what is queued, and reads and sends nothing.
#include <poll.h>

#include <cerrno>

#include "host/x11/x11_host.h"

namespace pm::host::x11 {
namespace {

constexpr int kGrabRetryStepMs = 50;

// Counts what reaches the real sink, so Wait knows whether it may return.
class CountingSink final : public HostEvents {
 public:
  explicit CountingSink(HostEvents& inner) : inner_(inner) {}
  int count = 0;
  void Exposed(WindowId w, const Rect& a) override { ++count, inner_.Exposed(w, a); }
  void Configured(WindowId w, const Rect& o, const Insets& i, ShowState s) override {
    ++count, inner_.Configured(w, o, i, s);
  }
  void Key(WindowId w, const KeyEvent& k) override { ++count, inner_.Key(w, k); }
  void PointerMoved(WindowId w, Point at) override { ++count, inner_.PointerMoved(w, at); }
  void Button(WindowId w, int b, bool down, Point at) override {
    ++count, inner_.Button(w, b, down, at);
  }
  void Activated(WindowId w, bool active) override { ++count, inner_.Activated(w, active); }
  void CloseRequested(WindowId w) override { ++count, inner_.CloseRequested(w); }
  void QuitRequested(QuitReason why) override { ++count, inner_.QuitRequested(why); }
  void ScreenChanged(Size size) override { ++count, inner_.ScreenChanged(size); }
  void DesktopAsked() override { ++count, inner_.DesktopAsked(); }

 private:
  HostEvents& inner_;
};

}  // namespace

// Nothing is flushed here: the core polls before every message, and what its messages ask of
// the server (the paints of all its windows, above all) goes out together when it next waits.
void X11Host::Poll(HostEvents& sink) {
  sampleFresh_ = false;
  TryGrabs(NowMs());
  Deliver(sink);
  WatchRoot();
}

void X11Host::Wait(std::optional<uint32_t> deadlineMs, HostEvents& sink) {
  sampleFresh_ = false;
  CountingSink counting(sink);
  for (;;) {
    TryGrabs(NowMs());
    Deliver(counting);
    WatchRoot();
    // Out with what the events just dispatched asked for. A write that finds the socket full
    // reads meanwhile: what it read is in XCB's queue, where poll does not see it.
    conn_.Flush();
    if (counting.count > 0) return;
    if (Alive()) {
      if (Event ev{xcb_poll_for_queued_event(conn_.xcb())}) {
        deferred_.push_back(std::move(ev));
        continue;
      }
    }
    const uint32_t now = NowMs();
    int timeout = -1;
    if (deadlineMs) {
      auto left = static_cast<int32_t>(*deadlineMs - now);
      if (left <= 0) return;
      timeout = left;
    }
    if (Alive() && GrabPending()) {
      timeout = timeout < 0 ? kGrabRetryStepMs : std::min(timeout, kGrabRetryStepMs);
    }
    bus_.SetBlanked(CoverShown());
    pollfd fds[3] = {{signals_.readFd(), POLLIN, 0}, {-1, POLLIN, 0}, {-1, 0, 0}};
    bus_.BeforePoll(fds[2], timeout);
    nfds_t n = 1;
    if (Alive()) {
      fds[1].fd = xcb_get_file_descriptor(conn_.xcb());
      n = 2;
    }
    if (poll(fds, 3, timeout) < 0) {
      if (errno == EINTR) continue;
      if (Alive()) {
        conn_.MarkLost();  // delivered at the top of the loop
        continue;
      }
      // Not even the signal pipe can be waited on: sleep out the wait rather than spin, and
      // look at the pipe afterwards.
      poll(nullptr, 0, timeout < 0 ? kGrabRetryStepMs : timeout);
      if (signals_.Drain()) {
        ending_ = true;
        counting.QuitRequested(QuitReason::Signal);
      }
      continue;
    }
    if ((fds[0].revents & POLLIN) && signals_.Drain()) {
      ending_ = true;
      counting.QuitRequested(QuitReason::Signal);
    }
    const bool asked = bus_.Asked();
    bus_.AfterPoll(fds[2]);
    // SetActive is answered now, not at the next look.
    if (!asked && bus_.Asked()) counting.DesktopAsked();
    if (n == 2 && (fds[1].revents & (POLLERR | POLLNVAL))) {
      conn_.MarkLost();
    } else if (n == 2 && fds[1].revents != 0) {
      // One read; the end of the stream breaks the connection, which Deliver then tells.
      if (Event ev{xcb_poll_for_event(conn_.xcb())}) deferred_.push_back(std::move(ev));
    }
  }
}

void X11Host::Deliver(HostEvents& sink) {
  // A signal that came while a reply was awaited (the sample's) goes first.
  if (quitPending_) {
    quitPending_ = false;
    sink.QuitRequested(QuitReason::Signal);
  }
  for (size_t i = 0; i < deferred_.size() && Alive(); ++i) Dispatch(*deferred_[i], sink);
  deferred_.clear();
  while (Alive()) {
    Event ev{xcb_poll_for_queued_event(conn_.xcb())};
    if (!ev) break;
    Dispatch(*ev, sink);
  }
  // The errors that came with these events, now that the events have had their effect.
  conn_.errors().Tell();
  if (conn_.TakeLost()) {
    AbandonAll();
    sink.QuitRequested(QuitReason::DisplayLost);
  }
}

}  // namespace pm::host::x11
