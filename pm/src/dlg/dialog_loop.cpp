// The modal loop of dialogs and message boxes: WinProcessDlg runs the thread's ordinary
// retrieval and dispatch, for every window, until WinDismissDlg ends it. Each running loop keeps
// a record on its own stack frame in a list, innermost last, so WinDismissDlg finds it by
// window; the flag is checked before every retrieval, the first included, so a dialog
// dismissed while it was being created never waits. The owner's frame is disabled meanwhile (it
// gets no input, but still its timers, posted messages and paints).
#include <algorithm>
#include <vector>

#include "dlg.h"
#include "pm/pm.h"

namespace pm::dlg {
namespace {

struct Loop {
  HWND window = NULLHANDLE;
  bool dismissed = false;
  ULONG result = 0;
};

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

HWND OwnerFrameOf(HWND hwnd) {
  const HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  HWND top = owner;
  while (top && WinQueryWindow(top, QW_PARENT) != HWND_DESKTOP)
    top = WinQueryWindow(top, QW_PARENT);
  return top;
}

bool IsRunning(HWND window) {
  const Loop* loop = Find(window);
  return loop && !loop->dismissed;
}

}  // namespace pm::dlg

using namespace pm::dlg;

ULONG WinProcessDlg(HWND hwndDlg) {
  const HAB hab = WinQueryAnchorBlock(hwndDlg);
  if (!hab) return DID_ERROR;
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
  }
}

BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult) {
  Loop* loop = Find(hwndDlg);
  if (!loop || loop->dismissed) return FALSE;
  loop->dismissed = true;
  loop->result = usResult;
  return TRUE;
}
