// SPDX-License-Identifier: MIT
// The X error handler and the policy of telling. Process-wide state, since Xlib's handler has
// no context of its own; StartErrors sets it to its starting values for each connection.
#include "host/x11/x11_errors.h"

#include <X11/Xproto.h>

#include <cstdio>

namespace pm::host::x11 {
namespace {

struct Pair {
  unsigned char request;
  unsigned char error;
};
constexpr Pair kExpected[] = {
    // Focus on a window that is not viewable: a frame the window manager has not mapped yet, or
    // has iconified or moved to another desktop while our request was on its way.
    {X_SetInputFocus, BadMatch},
};

struct Kept {
  unsigned char request, minor, error;
  unsigned long resource;
};
constexpr size_t kMaxKept = 16;  // between two deliveries; more of them are dropped
Kept g_kept[kMaxKept];
size_t g_keptCount = 0;

struct Kind {
  unsigned char request, minor, error;
};
constexpr size_t kMaxTold = 32;  // a flood of kinds: enough has been said
Kind g_told[kMaxTold];
size_t g_toldCount = 0;

constexpr size_t kMaxGone = 16;  // the most recent ones; each destruction goes with its errors
unsigned long g_gone[kMaxGone];
size_t g_goneNext = 0;

struct Check {
  Display* dpy = nullptr;
  unsigned long first = 0;
  bool failed = false;
};
Check g_check;

bool Gone(unsigned long id) {
  if (id == 0) return false;
  for (unsigned long g : g_gone) {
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
  g_told[g_toldCount++] = {e.request, e.minor, e.error};
  return true;
}

int OnXError(Display* dpy, XErrorEvent* e) {
  if (g_check.dpy == dpy && e->serial >= g_check.first) {
    g_check.failed = true;
    return 0;
  }
  if (ExpectedPair(e->request_code, e->error_code) || g_keptCount == kMaxKept) return 0;
  g_kept[g_keptCount++] = {e->request_code, e->minor_code, e->error_code, e->resourceid};
  return 0;
}

}  // namespace

bool ExpectedPair(unsigned char request, unsigned char error) {
  for (const Pair& p : kExpected) {
    if (p.request == request && p.error == error) return true;
  }
  return false;
}

void StartErrors() {
  g_keptCount = 0;
  g_toldCount = 0;
  for (unsigned long& g : g_gone) g = 0;
  g_goneNext = 0;
  g_check = {};
  XSetErrorHandler(OnXError);
}

void BeginChecked(Display* dpy, unsigned long first) { g_check = {dpy, first, false}; }

bool EndChecked() {
  const bool failed = g_check.failed;
  g_check = {};
  return !failed;
}

void NoteGone(unsigned long id) {
  g_gone[g_goneNext] = id;
  g_goneNext = (g_goneNext + 1) % kMaxGone;
}

void TellErrors(Display* dpy) {
  for (size_t i = 0; i < g_keptCount; ++i) {
    const Kept& e = g_kept[i];
    if (Gone(e.resource) || !FirstOfItsKind(e)) continue;
    char text[160] = {};
    XGetErrorText(dpy, e.error, text, sizeof text);
    std::fprintf(stderr, "noctra: X error: %s (request %d.%d)\n", text, e.request, e.minor);
  }
  g_keptCount = 0;
}

}  // namespace pm::host::x11
