// SPDX-License-Identifier: MIT
// libFuzzer target: a dialog made from a fuzzed template through the real path on the headless
// desktop. The template is the program's dialog resource 1 (this target's resource table holds
// nothing else); WinDlgBox loads it, creates the frame and items, and runs the modal loop while
// the scenario types four fuzzed keys and clicks once in the dialog; then the scenario runs out,
// the program is asked to end, the loop returns and the dialog is destroyed.
//
// Input: four key bytes, two bytes of click position (fractions of the dialog's outer
// rectangle, in 256ths), then the DLGTEMPLATE.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/context.h"
#include "ctl/controls.h"
#include "host/headless/headless_host.h"
#include "pm/pm.h"
#include "res/table.h"

namespace {

using pm::host::KeyEvent;
using pm::host::headless::HeadlessHost;

constexpr size_t kKeys = 4;
constexpr size_t kScript = kKeys + 2;
constexpr uint16_t kDialogId = 1;

std::span<const uint8_t>& Template() {
  static std::span<const uint8_t> bytes;
  return bytes;
}

// Below 32: one of the keys the dialog manager and the controls act on (16 and up with Shift);
// from 32: that character.
KeyEvent KeyOf(uint8_t b) {
  static constexpr uint16_t kVks[16] = {
      VK_TAB,   VK_BACKTAB, VK_LEFT, VK_RIGHT, VK_UP,  VK_DOWN, VK_HOME,   VK_END,
      VK_ENTER, VK_NEWLINE, VK_ESC,  VK_SPACE, VK_F10, VK_ALT,  VK_PAGEUP, VK_PAGEDOWN};
  KeyEvent k;
  if (b < 32) {
    k.vk = kVks[b % 16];
    k.shift = b >= 16;
    if (k.vk == VK_SPACE) k.ch = ' ';
  } else {
    k.ch = b;
  }
  return k;
}

MRESULT EXPENTRY DlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

}  // namespace

namespace pm::res {
std::span<const ResourceEntry> LinkedResources() {
  static ResourceEntry entry;
  entry = {RT_DIALOG, kDialogId, Template()};
  return {&entry, 1};
}
}  // namespace pm::res

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kScript) return 0;
  // A copy of its own, so that reading past the template is reading past a heap block.
  const std::vector<uint8_t> bytes(data + kScript, data + size);
  Template() = bytes;

  HeadlessHost host;
  host.SetWatchdog(1000);
  for (size_t i = 0; i < kKeys; ++i)
    host.Then("key", [k = KeyOf(data[i])](HeadlessHost& h) { h.Tap(k); });
  host.Then("click", [fx = data[kKeys], fy = data[kKeys + 1]](HeadlessHost& h) {
    const auto windows = h.Windows();
    if (windows.empty()) return;
    const auto* w = h.Find(windows.back());
    h.Click({w->outer.x + w->outer.cx * fx / 256, w->outer.y + w->outer.cy * fy / 256});
  });

  pm::core::UseHost(&host);
  pm::core::UseClasses(pm::ctl::ControlClasses());
  const HAB hab = WinInitialize(0);
  const HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinDlgBox(HWND_DESKTOP, NULLHANDLE, DlgProc, NULLHANDLE, kDialogId, nullptr);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  pm::core::UseClasses({});
  pm::core::UseHost(nullptr);
  Template() = {};
  return 0;
}
