// SPDX-License-Identifier: MIT
// What the dialog manager's files share: the records its frames keep, the owner disabled during
// a modal loop, and the running loops.
#pragma once

#include <cstdint>
#include <memory>

#include "kit/kit.h"
#include "pm/pm.h"

namespace pm::dlg {

// What the dialog manager keeps in a frame's kit::kFrameExtIndex words. Message boxes and dialogs
// keep records of their own kinds built on this one, so the one is never taken for the other;
// the words hold a FrameRecord pointer whatever the kind.
struct FrameRecord {
  enum class Kind : uint8_t { MessageBox, Dialog };
  explicit FrameRecord(Kind k) : kind(k) {}
  virtual ~FrameRecord() = default;
  FrameRecord(const FrameRecord&) = delete;
  FrameRecord& operator=(const FrameRecord&) = delete;

  const Kind kind;
  PFNWP frameProc = nullptr;  // the frame's own procedure, for what the record's owner passes on
};

inline FrameRecord* RecordOf(HWND frame) {
  return static_cast<FrameRecord*>(WinQueryWindowPtr(frame, kit::kFrameExtIndex));
}

// The record of kind T (T::kKind) of `frame`, or null.
template <class T>
T* RecordAs(HWND frame) {
  FrameRecord* r = RecordOf(frame);
  return r && r->kind == T::kKind ? static_cast<T*>(r) : nullptr;
}

// Makes the frame's record; its words own it until FreeRecord.
template <class T>
T* NewRecord(HWND frame) {
  auto owned = std::make_unique<T>();
  FrameRecord* base = owned.get();
  if (RecordOf(frame) || !WinSetWindowPtr(frame, kit::kFrameExtIndex, base)) return nullptr;
  return owned.release();
}

inline void FreeRecord(HWND frame) {
  std::unique_ptr<FrameRecord> owned(RecordOf(frame));
  WinSetWindowPtr(frame, kit::kFrameExtIndex, nullptr);
}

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

// The top-level window that is or holds `hwnd`, or NULLHANDLE.
HWND TopLevelOf(HWND hwnd);

// The top-level window of `hwnd`'s owner, or NULLHANDLE.
HWND OwnerFrameOf(HWND hwnd);

// True while a loop runs for `window` and it has not been dismissed.
bool IsRunning(HWND window);

// True when `window` was dismissed before its loop started; the loop will return at once.
bool IsDismissedEarly(HWND window);
// Drops such a dismissal of a window that goes without its loop.
void ForgetEarlyDismissal(HWND window);

// True when `hwnd` is `top` or lies inside it.
bool IsInside(HWND hwnd, HWND top);

}  // namespace pm::dlg
