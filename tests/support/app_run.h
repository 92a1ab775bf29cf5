// SPDX-License-Identifier: MIT
// Runs the whole program in-process on a headless desktop, in a temporary directory of its own
// (where it reads and writes Noctra.INI), and records what the queue dispatches.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/context.h"
#include "ctl/controls.h"
#include "host/headless/headless_host.h"
#include "noctra.h"

namespace test {

class AppRun {
 public:
  explicit AppRun(pm::host::Size screen = {1024, 768}) : host(screen) {
    char tmpl[] = "/tmp/noctra-app-XXXXXX";
    dir = mkdtemp(tmpl);
    old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    pm::core::UseHost(&host);
    pm::core::UseClasses(pm::ctl::ControlClasses());
    pm::core::ObserveDispatch([this](const QMSG& m) {
      if ((m.msg >= UM_LOAD_SETTINGS && m.msg <= UM_RESET_IDLE) || m.msg == WM_TIMER)
        log.push_back(m.msg);
    });
  }
  ~AppRun() {
    pm::core::ObserveDispatch(nullptr);
    pm::core::UseHost(nullptr);
    pm::core::UseClasses({});
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
  }

  int Run() { return NoctraMain(); }
  // The wait as the user sets it: the slider's arm, which the save reads back, and the live
  // setting, as the next tick's read-back would make it.
  static void SetWait(LONG minutes) {
    WinSendMsg(hwndSlider, SLM_SETSLIDERINFO,
               MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE),
               MPFROMSHORT(static_cast<USHORT>(minutes)));
    Settings.waitMinutes = minutes;
  }
  // The messages of the idle monitor dispatched since the last call.
  std::vector<ULONG> Take() {
    std::vector<ULONG> out;
    out.swap(log);
    return out;
  }

  pm::host::headless::HeadlessHost host;
  std::filesystem::path dir;
  std::vector<ULONG> log;

 private:
  std::filesystem::path old;
};

}  // namespace test
