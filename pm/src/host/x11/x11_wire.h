// SPDX-License-Identifier: MIT
// Requests and replies of the extensions the host speaks without their client libraries, as
// bytes at the offsets their protocols give. Fields are in the client's byte order, as XCB
// itself encodes: the server swaps them when its own order differs.
#pragma once

#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace pm::host::x11::wire {

template <typename T>
T At(const unsigned char* bytes, size_t offset) {
  T v;
  std::memcpy(&v, bytes + offset, sizeof v);
  return v;
}

template <typename T>
void Put(unsigned char* bytes, size_t offset, T v) {
  std::memcpy(bytes + offset, &v, sizeof v);
}

// Sends one request of `ext`: `head` starts with the 4 header bytes that XCB fills in, `tail`
// (a list of the request's) follows it; both are whole 4-byte units. With `reply` the request
// has one, and its error comes back with it from xcb_wait_for_reply; the errors of requests
// without a reply go to Xlib's handler, as those of Xlib's own requests do. Returns the
// request's sequence number, 0 when the connection is broken.
inline unsigned Send(xcb_connection_t* xcb, xcb_extension_t* ext, uint8_t minor,
                     std::span<unsigned char> head, std::span<const std::byte> tail = {},
                     bool reply = false) {
  // XCB uses the two entries before the request's own for its header.
  iovec parts[4] = {};
  parts[2].iov_base = head.data();
  parts[2].iov_len = head.size();
  parts[3].iov_base = const_cast<std::byte*>(tail.data());
  parts[3].iov_len = tail.size();
  const xcb_protocol_request_t req = {tail.empty() ? size_t{1} : size_t{2}, ext, minor,
                                      reply ? uint8_t{0} : uint8_t{1}};
  return xcb_send_request(xcb, reply ? XCB_REQUEST_CHECKED : 0, parts + 2, &req);
}

}  // namespace pm::host::x11::wire
