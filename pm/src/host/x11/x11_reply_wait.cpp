// SPDX-License-Identifier: MIT
// AwaitReply: xcb_poll_for_reply, which reads what the socket holds without blocking, and
// between its tries a poll of the socket and the stop fd until the deadline.
#include "host/x11/x11_reply_wait.h"

#include <poll.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace pm::host::x11 {
namespace {

// A request just sent is seldom answered before this; should its reply be queued after all,
// this is the most a first poll that finds nothing more in the socket costs.
constexpr int kFirstPollMs = 100;

int64_t MonotonicMs() {
  timespec ts = {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

ReplyWait AwaitReply(xcb_connection_t* c, unsigned int sequence, int stopFd, int timeoutMs,
                     void** reply, xcb_generic_error_t** error, bool justSent) {
  *reply = nullptr;
  *error = nullptr;
  if (xcb_flush(c) <= 0) return ReplyWait::Broken;
  const int64_t end = timeoutMs < 0 ? 0 : MonotonicMs() + timeoutMs;
  // The flush reads what has come only before it writes, so the reply to a request it has just
  // written is not in XCB's queue yet: poll first, rather than try a read that finds nothing.
  bool tryFirst = !justSent;
  for (;;) {
    if (xcb_connection_has_error(c)) return ReplyWait::Broken;
    if (tryFirst && xcb_poll_for_reply(c, sequence, reply, error)) {
      return xcb_connection_has_error(c) ? ReplyWait::Broken : ReplyWait::Answered;
    }
    int wait = -1;
    if (timeoutMs >= 0) {
      const int64_t left = end - MonotonicMs();
      if (left <= 0) return ReplyWait::TimedOut;
      wait = static_cast<int>(left);
    }
    if (!tryFirst) wait = wait < 0 ? kFirstPollMs : std::min(wait, kFirstPollMs);
    tryFirst = true;
    pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {stopFd, POLLIN, 0}};
    const int n = poll(fds, stopFd >= 0 ? 2 : 1, wait);
    if (n < 0 && errno != EINTR) return ReplyWait::Broken;
    if (n > 0 && stopFd >= 0 && (fds[1].revents & POLLIN)) return ReplyWait::Stopped;
    if (n > 0 && (fds[0].revents & POLLNVAL)) return ReplyWait::Broken;
    // Readable, hung up or failed: the next try reads, and an end of file breaks the
    // connection. A signal (EINTR) has written to the stop fd, which the next poll sees.
  }
}

}  // namespace pm::host::x11
