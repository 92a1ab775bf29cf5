// SPDX-License-Identifier: MIT
// X errors: the few that are part of normal life go unsaid, every other kind is told once on
// stderr. The errors of requests without a reply come in the event queue, often before the
// events that explain them (a window destroyed by another client, then our request on it), so
// they are kept and told after the events that came with them have been dispatched. Requests
// whose outcome matters (window creation, grabs) are checked where they are made instead.
#pragma once

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pm::host::x11 {

// What one connection has kept, told and seen go (each connection has its own).
class ErrorLog {
 public:
  // `program`: the name the lines it tells begin with.
  explicit ErrorLog(std::string_view program = {}) : program_(program) {}
  // An error from the event queue: kept unless it is expected.
  void Keep(const xcb_generic_error_t& e);
  // A resource of ours that another client destroyed (a window, and the picture that went with
  // it): errors that name it follow from that and are expected.
  void NoteGone(uint32_t id);
  // Tells each error kept since the last call that is neither expected nor of a kind already
  // told: one line, with the error's name and the request.
  void Tell();

 private:
  struct Kept {
    uint8_t request, error;
    uint16_t minor;
    uint32_t resource;
  };
  struct Kind {
    uint8_t request, error;
    uint16_t minor;
  };
  static constexpr size_t kMaxKept = 16;  // between two deliveries; more of them are dropped
  static constexpr size_t kMaxTold = 32;  // a flood of kinds: enough has been said
  static constexpr size_t kMaxGone = 16;  // the most recent; each destruction comes with its errors
  bool Gone(uint32_t id) const;
  bool FirstOfItsKind(const Kept& e);

  std::string program_;
  Kept kept_[kMaxKept] = {};
  size_t keptCount_ = 0;
  Kind told_[kMaxTold] = {};
  size_t toldCount_ = 0;
  uint32_t gone_[kMaxGone] = {};
  size_t goneNext_ = 0;
};

// Whether the request and the error are a pair that normal life produces.
bool ExpectedPair(uint8_t request, uint8_t error);
// The core protocol's name and meaning of an error code ("BadWindow (...)"), or nullptr for
// an extension's.
const char* CoreErrorText(uint8_t error);

}  // namespace pm::host::x11
