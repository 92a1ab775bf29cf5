// SPDX-License-Identifier: MIT
// The policy of telling X errors. Process-wide state, reset by StartErrors for each connection.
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

struct Kept {
  uint8_t request, error;
  uint16_t minor;
  uint32_t resource;
};
constexpr size_t kMaxKept = 16;  // between two deliveries; more of them are dropped
Kept g_kept[kMaxKept];
size_t g_keptCount = 0;

struct Kind {
  uint8_t request, error;
  uint16_t minor;
};
constexpr size_t kMaxTold = 32;  // a flood of kinds: enough has been said
Kind g_told[kMaxTold];
size_t g_toldCount = 0;

constexpr size_t kMaxGone = 16;  // the most recent ones; each destruction goes with its errors
uint32_t g_gone[kMaxGone];
size_t g_goneNext = 0;

bool Gone(uint32_t id) {
  if (id == 0) return false;
  for (uint32_t g : g_gone) {
    if (g == id) return true;
  }
  return false;
}

bool FirstOfItsKind(const Kept& e) {
  for (size_t i = 0; i < g_toldCount; ++i) {
    const Kind& t = g_told[i];
    if (t.request == e.request && t.minor == e.minor && t.error == e.error) return false;
  }
  if (g_toldCount == kMaxTold) return false;
  g_told[g_toldCount++] = {e.request, e.error, e.minor};
  return true;
}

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

void StartErrors() {
  g_keptCount = 0;
  g_toldCount = 0;
  for (uint32_t& g : g_gone) g = 0;
  g_goneNext = 0;
}

void KeepError(const xcb_generic_error_t& e) {
  if (ExpectedPair(e.major_code, e.error_code) || g_keptCount == kMaxKept) return;
  g_kept[g_keptCount++] = {e.major_code, e.error_code, e.minor_code, e.resource_id};
}

void NoteGone(uint32_t id) {
  g_gone[g_goneNext] = id;
  g_goneNext = (g_goneNext + 1) % kMaxGone;
}

void TellErrors() {
  for (size_t i = 0; i < g_keptCount; ++i) {
    const Kept& e = g_kept[i];
    if (Gone(e.resource) || !FirstOfItsKind(e)) continue;
    if (const char* text = CoreErrorText(e.error)) {
      std::fprintf(stderr, "noctra: X error: %s (request %d.%d)\n", text, e.request, e.minor);
    } else {
      std::fprintf(stderr, "noctra: X error: error %d of an extension (request %d.%d)\n", e.error,
                   e.request, e.minor);
    }
  }
  g_keptCount = 0;
}

}  // namespace pm::host::x11
