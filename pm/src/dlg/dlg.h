// What the dialog manager's files share: the owner disabled during a modal loop, and the
// running loops.
#pragma once

#include "pm/pm.h"

namespace pm::dlg {

// Disables `ownerFrame` (when it is a window and enabled) on construction and enables it again
// on destruction, so the owner gets no input while a modal window is up.
class OwnerDisabled {
 public:
  explicit OwnerDisabled(HWND ownerFrame);
  ~OwnerDisabled();
  OwnerDisabled(const OwnerDisabled&) = delete;
  OwnerDisabled& operator=(const OwnerDisabled&) = delete;

 private:
  HWND frame_ = NULLHANDLE;
};

// The top-level window of `hwnd`'s owner, or NULLHANDLE.
HWND OwnerFrameOf(HWND hwnd);

// True while a loop runs for `window` and it has not been dismissed.
bool IsRunning(HWND window);

}  // namespace pm::dlg
