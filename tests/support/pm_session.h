// SPDX-License-Identifier: MIT
// A PM session on a fresh headless desktop: host, anchor block and queue, torn down in order.
#pragma once

#include <pm/pm.h>

#include "core/context.h"
#include "ctl/controls.h"
#include "host/headless/headless_host.h"

namespace test {

struct PmSession {
  explicit PmSession(pm::host::Size screen = {1024, 768}) : host(screen) {
    pm::core::UseHost(&host);
    pm::core::UseClasses(pm::ctl::ControlClasses());
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
  }
  ~PmSession() {
    if (hmq) WinDestroyMsgQueue(hmq);
    if (hab) WinTerminate(hab);
    pm::core::UseHost(nullptr);
    pm::core::UseClasses({});
  }
  PmSession(const PmSession&) = delete;
  PmSession& operator=(const PmSession&) = delete;

  pm::host::headless::HeadlessHost host;
  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
};

// Records what a window procedure receives.
struct Seen {
  HWND hwnd;
  ULONG msg;
  ULONG mp1;
  ULONG mp2;
};

// Paints the whole window pale grey, as a test window's WM_PAINT.
inline void PaintPaleGrey(HWND hwnd) {
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  WinFillRect(hps, &r, CLR_PALEGRAY);
  WinEndPaint(hps);
}

// Paints the whole window in its background colour.
inline void PaintErased(HWND hwnd) {
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  GpiErase(hps);
  WinEndPaint(hps);
}

}  // namespace test
