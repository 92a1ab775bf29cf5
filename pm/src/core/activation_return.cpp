// SPDX-License-Identifier: MIT
// Where the keys go back to when the active window goes. Every top-level window keeps the frame
// that was active when it became active, and the window inside it that had the focus last; when
// the active window is destroyed or hidden and leaves nothing else active (the blank window at
// the end of a blanking), that frame is activated again with the focus on that window, as long
// as it can take the keys: still there, visible, enabled and not minimised. Otherwise nothing
// changes. The host is asked for the keys only when that frame had them as the window came:
// when another program had them (an xterm over the main window as a blanking began), the frame
// is active again in the program's own eyes, as it was, and the keys stay with that program.
// A modal loop's own rule (dialog_loop.cpp) stays behind this one.
#include "core/internal.h"
#include "pm/pmwin.h"

namespace pm::core {
namespace {

// The frame can take the keys again.
bool CanReturnTo(Context& c, const Window& top) {
  return top.parent == HWND_DESKTOP && !top.destroying && IsShowing(c, top) &&
         !(top.style & WS_DISABLED) && top.state != FrameState::Minimized;
}

}  // namespace

void MakeActive(Context& c, Window& top, bool askHost) {
  if (c.activeFrame != top.self && c.windows.Get(c.activeFrame)) {
    top.activeBefore = c.activeFrame;
    top.keysBefore = !c.keysAway;
  }
  c.activeFrame = top.self;
  if (askHost) c.keysAway = false;
}

void NoteFocus(Context& c, HWND hwnd) {
  if (Window* top = c.TopLevelOf(c.windows.Get(hwnd))) top->lastFocus = hwnd;
}

void ReturnActivation(Context& c, HWND before, bool hadKeys) {
  Window* top = c.windows.Get(before);
  if (!top || !CanReturnTo(c, *top)) return;
  HWND to = before;
  if (Window* f = c.windows.Get(top->lastFocus);
      f && c.TopLevelOf(f) == top && IsShowing(c, *f) && IsEnabledTree(c, *f))
    to = f->self;
  ActivateWindow(c, to, hadKeys);
  // Still another program's: the window that went had them meanwhile, this one never did.
  if (!hadKeys) c.keysAway = true;
}

}  // namespace pm::core
