// Modal loops. Each RunModal keeps a record on its own stack frame and links it into a list of
// the running loops, innermost last, so DismissModal can find it by window. The loop checks
// its flag before every retrieval, the first included: a window dismissed while it was being
// created never waits.
#include "core/modal.h"

#include <algorithm>
#include <vector>

#include "core/internal.h"
#include "pm/pmwin.h"

namespace pm::core {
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

OwnerDisabled::OwnerDisabled(Context& c, HWND ownerFrame) {
  Window* w = c.windows.Get(ownerFrame);
  if (!w || (w->style & WS_DISABLED)) return;  // already disabled: not ours to enable again
  frame_ = ownerFrame;
  WinEnableWindow(frame_, FALSE);
}

OwnerDisabled::~OwnerDisabled() {
  if (frame_) WinEnableWindow(frame_, TRUE);
}

ULONG RunModal(Context& c, HWND window, ULONG errorResult) {
  Loop loop;
  loop.window = window;
  Registration registered(loop);
  for (;;) {
    if (loop.dismissed) return loop.result;
    if (!c.windows.Get(window)) return errorResult;
    QMSG m{};
    GetNext(c, m);
    if (m.msg == WM_QUIT) {
      // The program is ending: the outer loop must see the quit too.
      Post(c, m.hwnd, WM_QUIT, m.mp1, m.mp2);
      return errorResult;
    }
    Dispatch(c, m);
  }
}

bool DismissModal(HWND window, ULONG result) {
  Loop* loop = Find(window);
  if (!loop || loop->dismissed) return false;
  loop->dismissed = true;
  loop->result = result;
  return true;
}

bool IsModalRunning(HWND window) {
  const Loop* loop = Find(window);
  return loop && !loop->dismissed;
}

}  // namespace pm::core
