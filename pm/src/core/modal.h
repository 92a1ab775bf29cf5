// The modal loop of message boxes and dialogs: the thread's ordinary retrieval and dispatch,
// run until the modal window is dismissed.
#pragma once

#include "core/context.h"

namespace pm::core {

// Disables `ownerFrame` (when it is a window and enabled) on construction and enables it again
// on destruction, so the owner gets no input while a modal window is up.
class OwnerDisabled {
 public:
  OwnerDisabled(Context& c, HWND ownerFrame);
  ~OwnerDisabled();
  OwnerDisabled(const OwnerDisabled&) = delete;
  OwnerDisabled& operator=(const OwnerDisabled&) = delete;

 private:
  HWND frame_ = NULLHANDLE;
};

// Runs GetNext/Dispatch for every window of the thread until DismissModal(window) is called,
// the window is destroyed (result `errorResult`) or WM_QUIT is retrieved (posted again for the
// outer loop; result `errorResult`). Loops nest: each waits for its own window.
ULONG RunModal(Context& c, HWND window, ULONG errorResult);

// Ends the loop running for `window` with `result`; false when no loop runs for it. Only a
// flag and the result are set: the loop returns once the current dispatch is done.
bool DismissModal(HWND window, ULONG result);

// True while a loop runs for `window` and it has not been dismissed.
bool IsModalRunning(HWND window);

}  // namespace pm::core
