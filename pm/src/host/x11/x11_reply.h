// SPDX-License-Identifier: MIT
// A reply of the server, owned: XCB hands replies out as malloc'd memory for the caller to
// free, and `Reply<T>` frees it. Requests go out first and their replies are collected after,
// so that questions asked together cost one round trip:
//
//   const auto a = xcb_get_property(c, ...);
//   const auto b = xcb_get_property(c, ...);
//   const Reply<xcb_get_property_reply_t> ra = Collect(c, a, xcb_get_property_reply);
//   const Reply<xcb_get_property_reply_t> rb = Collect(c, b, xcb_get_property_reply);
//
// An error in place of a reply is dropped (the reply is empty): a question about a window that
// is gone has no answer, which is what the callers test for.
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace pm::host::x11 {

struct FreeReply {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// Waits for the reply to `cookie` with XCB's own wait.
template <typename T, typename Cookie>
Reply<T> Collect(xcb_connection_t* c, Cookie cookie,
                 T* (*replyOf)(xcb_connection_t*, Cookie, xcb_generic_error_t**)) {
  xcb_generic_error_t* error = nullptr;
  Reply<T> r(replyOf(c, cookie, &error));
  std::free(error);
  return r;
}

// The error of a checked request without a reply, owned; empty when the request succeeded.
inline Reply<xcb_generic_error_t> Check(xcb_connection_t* c, xcb_void_cookie_t cookie) {
  return Reply<xcb_generic_error_t>(xcb_request_check(c, cookie));
}

}  // namespace pm::host::x11
