// SPDX-License-Identifier: MIT
// Default processing of the messages a window procedure passes on.
#include "core/internal.h"
#include "pm/pm.h"

using namespace pm::core;
namespace host = pm::host;

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Context* c = Ctx();
  if (!c || !c->windows.Get(hwnd)) return nullptr;
  switch (msg) {
    case WM_CLOSE:
      Post(*c, NULLHANDLE, WM_QUIT, nullptr, nullptr);
      return nullptr;
    case WM_PAINT: {
      // Validate, so the queue stops asking.
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
      WinEndPaint(hps);
      return nullptr;
    }
    case WM_MOUSEMOVE:
      WinSetPointer(HWND_DESKTOP, c->arrow);
      return MRFROMLONG(TRUE);
    case WM_SYSCOMMAND:
      if (SHORT1FROMMP(mp1) == SC_CLOSE) {
        Post(*c, hwnd, WM_CLOSE, nullptr, nullptr);
      }
      return nullptr;
    case WM_MENUSELECT:
      return MRFROMLONG(TRUE);  // a choice goes ahead unless somebody says no
    case WM_TRANSLATEACCEL: {
      // Up the parents to the frame, whose accelerators decide.
      Window* w = c->windows.Get(hwnd);
      if (w->parent == HWND_DESKTOP) return MRFROMLONG(FALSE);
      return Send(*c, w->parent, msg, mp1, mp2);
    }
    case WM_CHAR:
    case WM_COMMAND:
    case WM_CONTROL: {
      // Keys and notifications nobody handled travel to the owner, as PM does for controls.
      Window* w = c->windows.Get(hwnd);
      if (msg == WM_CHAR && w->owner && c->windows.Get(w->owner) && w->owner != hwnd)
        return Send(*c, w->owner, msg, mp1, mp2);
      return nullptr;
    }
    default:
      return nullptr;
  }
}
