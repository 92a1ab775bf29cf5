// SPDX-License-Identifier: MIT
// The policy of telling X errors, for one connection.
#include "host/x11/x11_errors.h"

#include <cstdio>

namespace pm::host::x11 {
namespace {

struct Pair {
  uint8_t request;
  uint8_t error;
};
constexpr Pair kExpected[] = {
    // Focus on a window that is not viewable: a frame the window manager has not mapped yet, or
    // has iconified or moved to another desktop while our request was on its way.
    {XCB_SET_INPUT_FOCUS, XCB_MATCH},
    // Focus given back after a blanking to another program's window that has gone meanwhile.
    {XCB_SET_INPUT_FOCUS, XCB_WINDOW},
};

}  // namespace

bool ExpectedPair(uint8_t request, uint8_t error) {
  for (const Pair& p : kExpected) {
    if (p.request == request && p.error == error) return true;
  }
  return false;
}

const char* CoreErrorText(uint8_t error) {
  static constexpr const char* kText[] = {
      nullptr,
      "BadRequest (invalid request code or no such operation)",
      "BadValue (integer parameter out of range for operation)",
      "BadWindow (invalid Window parameter)",
      "BadPixmap (invalid Pixmap parameter)",
      "BadAtom (invalid Atom parameter)",
      "BadCursor (invalid Cursor parameter)",
      "BadFont (invalid Font parameter)",
      "BadMatch (invalid parameter attributes)",
      "BadDrawable (invalid Pixmap or Window parameter)",
      "BadAccess (attempt to access private resource denied)",
      "BadAlloc (insufficient resources for operation)",
      "BadColor (invalid Colormap parameter)",
      "BadGC (invalid GC parameter)",
      "BadIDChoice (invalid resource ID chosen for this connection)",
      "BadName (named color or font does not exist)",
      "BadLength (poly request too large or internal length error)",
      "BadImplementation (server does not implement operation)",
  };
  return error < sizeof kText / sizeof kText[0] ? kText[error] : nullptr;
}

bool ErrorLog::Gone(uint32_t id) const {
  if (id == 0) return false;
  for (uint32_t g : gone_) {
    if (g == id) return true;
  }
  return false;
}

bool ErrorLog::FirstOfItsKind(const Kept& e) {
  for (size_t i = 0; i < toldCount_; ++i) {
    const Kind& t = told_[i];
    if (t.request == e.request && t.minor == e.minor && t.error == e.error) return false;
  }
  if (toldCount_ == kMaxTold) return false;
  told_[toldCount_++] = {e.request, e.error, e.minor};
  return true;
}

void ErrorLog::Keep(const xcb_generic_error_t& e) {
  if (ExpectedPair(e.major_code, e.error_code) || keptCount_ == kMaxKept) return;
  kept_[keptCount_++] = {e.major_code, e.error_code, e.minor_code, e.resource_id};
}

void ErrorLog::NoteGone(uint32_t id) {
  gone_[goneNext_] = id;
  goneNext_ = (goneNext_ + 1) % kMaxGone;
}

void ErrorLog::Tell() {
  for (size_t i = 0; i < keptCount_; ++i) {
    const Kept& e = kept_[i];
    if (Gone(e.resource) || !FirstOfItsKind(e)) continue;
    if (const char* text = CoreErrorText(e.error)) {
      std::fprintf(stderr, "%s: X error: %s (request %d.%d)\n", program_.c_str(), text, e.request,
                   e.minor);
    } else {
      std::fprintf(stderr, "%s: X error: error %d of an extension (request %d.%d)\n",
                   program_.c_str(), e.error, e.request, e.minor);
    }
  }
  keptCount_ = 0;
}

}  // namespace pm::host::x11
