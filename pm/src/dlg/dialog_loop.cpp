// SPDX-License-Identifier: MIT
// The modal loop of dialogs and message boxes: WinProcessDlg runs the thread's ordinary
// retrieval and dispatch, for every window, until WinDismissDlg ends it. Each running loop keeps
// a record on its own stack frame in a list, innermost last, so WinDismissDlg finds it by
// window; the flag is checked before every retrieval, the first included. A dialog dismissed
// before its loop started (from WM_INITDLG, say) is hidden and its result kept, so the loop
// returns it at once. The owner's frame is disabled meanwhile (it gets no input, but still its
// timers, posted messages and paints).
//
// While the loop runs, the modal window stays where the keys go: when the active window went
// away (a blank window that covered the screen, say) and left nothing active, the modal window
// is activated again with the focus on the item that had it last.
#include <algorithm>
#include <optional>
#include <vector>

#include "dlg.h"
#include "pm/pm.h"

namespace pm::dlg {
namespace {

struct Loop {
  HWND window = NULLHANDLE;
  bool dismissed = false;
  ULONG result = 0;
  HWND lastFocus = NULLHANDLE;  // the window inside `window` that last had the focus
};

// Dismissals of windows whose loop had not started yet.
struct Early {
  HWND window = NULLHANDLE;
  ULONG result = 0;
};

std::vector<Early>& EarlyDismissals() {
  static std::vector<Early> early;
  return early;
}

// Loops now running; empty outside every modal call.
std::vector<Loop*>& Running() {
  static std::vector<Loop*> loops;
  return loops;
}

Loop* Find(HWND window) {
  auto& loops = Running();
  auto it =
      std::find_if(loops.rbegin(), loops.rend(), [&](Loop* l) { return l->window == window; });
  return it == loops.rend() ? nullptr : *it;
}

// Keeps the record in the list for exactly the loop's lifetime.
class Registration {
 public:
  explicit Registration(Loop& loop) : loop_(loop) { Running().push_back(&loop_); }
  ~Registration() {
    auto& loops = Running();
    loops.erase(std::remove(loops.begin(), loops.end(), &loop_), loops.end());
  }
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;

 private:
  Loop& loop_;
};

}  // namespace

OwnerDisabled::OwnerDisabled(HWND ownerFrame) {
  // Already disabled: not ours to enable again.
  if (!ownerFrame || !WinIsWindowEnabled(ownerFrame)) return;
  frame_ = ownerFrame;
  WinEnableWindow(frame_, FALSE);
}

OwnerDisabled::~OwnerDisabled() {
  if (frame_) WinEnableWindow(frame_, TRUE);
}

HWND TopLevelOf(HWND hwnd) {
  HWND top = hwnd == HWND_DESKTOP ? NULLHANDLE : hwnd;
  while (top && WinQueryWindow(top, QW_PARENT) != HWND_DESKTOP)
    top = WinQueryWindow(top, QW_PARENT);
  return top;
}

HWND OwnerFrameOf(HWND hwnd) { return TopLevelOf(WinQueryWindow(hwnd, QW_OWNER)); }

void ForgetEarlyDismissal(HWND window) {
  std::erase_if(EarlyDismissals(), [&](const Early& e) { return e.window == window; });
}

bool IsRunning(HWND window) {
  const Loop* loop = Find(window);
  return loop && !loop->dismissed;
}

bool IsDismissedEarly(HWND window) {
  const auto& early = EarlyDismissals();
  return std::any_of(early.begin(), early.end(),
                     [&](const Early& e) { return e.window == window; });
}

bool IsInside(HWND hwnd, HWND top) {
  for (HWND h = hwnd; h && h != HWND_DESKTOP; h = WinQueryWindow(h, QW_PARENT))
    if (h == top) return true;
  return false;
}

namespace {

std::optional<ULONG> TakeEarlyDismissal(HWND window) {
  auto& early = EarlyDismissals();
  for (auto it = early.begin(); it != early.end(); ++it) {
    if (it->window != window) continue;
    const ULONG result = it->result;
    early.erase(it);
    return result;
  }
  return std::nullopt;
}

// After a dispatch: remember where the focus is inside the modal window, and take the keys back
// when nothing is active any more.
void KeepActive(HAB hab, Loop& loop) {
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  if (focus && IsInside(focus, loop.window)) loop.lastFocus = focus;
  if (WinQueryActiveWindow(HWND_DESKTOP) || !WinIsWindowVisible(loop.window)) return;
  const bool again = WinIsWindow(hab, loop.lastFocus) && IsInside(loop.lastFocus, loop.window);
  WinSetActiveWindow(HWND_DESKTOP, again ? loop.lastFocus : loop.window);
}

}  // namespace

}  // namespace pm::dlg

using namespace pm::dlg;

ULONG WinProcessDlg(HWND hwndDlg) {
  const HAB hab = WinQueryAnchorBlock(hwndDlg);
  if (!hab) return DID_ERROR;
  if (const auto early = TakeEarlyDismissal(hwndDlg)) return *early;
  Loop loop;
  loop.window = hwndDlg;
  Registration registered(loop);
  OwnerDisabled disabled(OwnerFrameOf(hwndDlg));
  for (;;) {
    if (loop.dismissed) return loop.result;
    if (!WinIsWindow(hab, hwndDlg)) return DID_ERROR;
    QMSG m{};
    if (!WinGetMsg(hab, &m, NULLHANDLE, 0, 0)) {
      // The program is ending: the outer loop must see the quit too.
      WinPostMsg(m.hwnd, WM_QUIT, m.mp1, m.mp2);
      return DID_ERROR;
    }
    WinDispatchMsg(hab, &m);
    if (!loop.dismissed && WinIsWindow(hab, hwndDlg)) KeepActive(hab, loop);
  }
}

BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult) {
  if (Loop* loop = Find(hwndDlg)) {
    if (loop->dismissed) return FALSE;
    loop->dismissed = true;
    loop->result = usResult;
    return TRUE;
  }
  const HAB hab = WinQueryAnchorBlock(hwndDlg);
  if (!hab || hwndDlg == HWND_DESKTOP) return FALSE;
  // No loop yet: the window goes out of sight now and its loop, when it comes, ends at once.
  auto& early = EarlyDismissals();
  std::erase_if(early,
                [&](const Early& e) { return !WinIsWindow(hab, e.window) || e.window == hwndDlg; });
  early.push_back({hwndDlg, usResult});
  WinShowWindow(hwndDlg, FALSE);
  return TRUE;
}
