// SPDX-License-Identifier: MIT
// Waiting for one reply of the server without waiting for ever. XCB's own wait
// (xcb_wait_for_reply) blocks until the answer comes: with the server stopped (SIGSTOP, a
// machine deep in swap) a SIGTERM would then wait with it, and the settings would not be saved
// until the server came back. Here the socket and the signal pipe are polled together, so a
// signal ends the wait at once, and a deadline can bound it.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

#include "host/x11/x11_reply.h"

namespace pm::host::x11 {

enum class ReplyWait : uint8_t {
  Answered,  // the reply or the error is there (either may be null for a request without one)
  Stopped,   // the stop fd became readable first
  TimedOut,  // the deadline came first
  Broken,    // the connection failed
};

inline constexpr int kNoDeadline = -1;

// Sends what XCB has buffered, then waits for the answer to `sequence`: at most `timeoutMs`
// (kNoDeadline: no limit), and only until `stopFd` (the signal pipe, which is never read here;
// -1 for none) becomes readable. On Answered, *reply and *error belong to the caller (free()).
// After Stopped or TimedOut the answer is still to come: the caller discards it
// (xcb_discard_reply), or waits again. `justSent`: the request is still in XCB's buffer, so its
// reply cannot have been read yet, and the wait begins with poll rather than with a read that
// would find nothing (an idle tick's system calls stay as few as with XCB's own wait).
ReplyWait AwaitReply(xcb_connection_t* c, unsigned int sequence, int stopFd, int timeoutMs,
                     void** reply, xcb_generic_error_t** error, bool justSent);

// The same for a reply of a known type, owned by `out` (empty unless one came); an error in its
// place is dropped.
template <typename T>
ReplyWait AwaitReply(xcb_connection_t* c, unsigned int sequence, int stopFd, int timeoutMs,
                     bool justSent, Reply<T>& out) {
  void* reply = nullptr;
  xcb_generic_error_t* error = nullptr;
  const ReplyWait w = AwaitReply(c, sequence, stopFd, timeoutMs, &reply, &error, justSent);
  std::free(error);
  out.reset(static_cast<T*>(reply));
  return w;
}

}  // namespace pm::host::x11
