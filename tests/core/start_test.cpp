// SPDX-License-Identifier: MIT
// What the start-up code hands to the core (the controls' class table, the program's name) and
// the one rule that makes a top-level window the cover.
#include <gtest/gtest.h>

#include "core/context.h"
#include "ctl/controls.h"
#include "support/pm_session.h"

namespace {

using pm::host::WindowKind;

// Checks, through the list of windows the headless host keeps, what class name and kind a
// top-level window is given, and which control classes exist with and without a handed table. The
// class table and the program name are global settings of the core: the first test sets its table
// before WinInitialize on both passes, and clears host and table at its end. The other two tests
// let PmSession set the core up.
MRESULT EXPENTRY PlainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

HWND Create(PCSZ cls) {
  return WinCreateWindow(HWND_DESKTOP, cls, "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP, 1, nullptr,
                         nullptr);
}

TEST(ClassTable, TheCoreAloneHasTheFrameAndTheHandedTableAddsTheControls) {
  pm::host::headless::HeadlessHost host;
  pm::core::UseHost(&host);
  for (const bool handed : {false, true}) {
    pm::core::UseClasses(handed ? pm::ctl::ControlClasses()
                                : std::span<const pm::kit::ClassDescriptor>{});
    const HAB hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    EXPECT_NE(Create(WC_FRAME), NULLHANDLE);
    for (PCSZ cls : {WC_BUTTON, WC_STATIC, WC_SLIDER, WC_MENU})
      EXPECT_EQ(Create(cls) != NULLHANDLE, handed) << std::hex << reinterpret_cast<uintptr_t>(cls);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }
  pm::core::UseClasses({});
  // host is a local of this test, so the core must let go of the pointer before it is destroyed.
  pm::core::UseHost(nullptr);
}

TEST(ProgramName, NamesTheWindowsClassFromArgv0ElseTheExecutable) {
  test::PmSession s;
  ULONG fcf = FCF_TITLEBAR;
  WinRegisterClass(s.hab, "Client", PlainProc, 0, 0);
  HWND client = NULLHANDLE;
  const HWND first =
      WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "Client", "", 0, NULLHANDLE, 0, &client);
  ASSERT_NE(first, NULLHANDLE);
  EXPECT_EQ(s.host.Find(s.host.Windows().back())->className, "core_tests");

  // The class name is the last part of this path: "blanker".
  pm::core::UseProgramName("/usr/local/bin/blanker");
  const HWND second =
      WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "Client", "", 0, NULLHANDLE, 0, &client);
  pm::core::UseProgramName("");
  ASSERT_NE(second, NULLHANDLE);
  EXPECT_EQ(s.host.Find(s.host.Windows().back())->className, "blanker");
}

// Every decoration alone makes a managed frame; a frame with none is the cover.
TEST(HostKind, OnlyAFrameWithNoDecorationAtAllIsTheCover) {
  const struct {
    ULONG fcf;
    WindowKind kind;
  } cases[] = {
      {0, WindowKind::Cover},
      {FCF_SHELLPOSITION, WindowKind::Cover},
      {FCF_NOBYTEALIGN | FCF_ICON, WindowKind::Cover},
      {FCF_TITLEBAR, WindowKind::Frame},
      {FCF_SYSMENU, WindowKind::Frame},
      {FCF_MENU, WindowKind::Frame},
      {FCF_MINBUTTON, WindowKind::Frame},
      {FCF_MAXBUTTON, WindowKind::Frame},
      {FCF_SIZEBORDER, WindowKind::Frame},
      {FCF_DLGBORDER, WindowKind::Frame},
      {FCF_BORDER, WindowKind::Frame},
      {FCF_TASKLIST, WindowKind::Frame},
  };
  test::PmSession s;
  for (const auto& c : cases) {
    // The frame flags travel as creation data here, since WC_FRAME is created directly and not
    // through WinCreateStdWindow, which takes them by pointer.
    FRAMECDATA fcd{sizeof(FRAMECDATA), c.fcf, 0, 0};
    const HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", 0, 0, 0, 50, 50, NULLHANDLE,
                                       HWND_TOP, 1, &fcd, nullptr);
    ASSERT_NE(frame, NULLHANDLE) << std::hex << c.fcf;
    // back() is the window created last, which is the frame of this row.
    EXPECT_EQ(s.host.Find(s.host.Windows().back())->spec.kind, c.kind) << std::hex << c.fcf;
    WinDestroyWindow(frame);
  }
  // A top-level window that is no frame (a pull-down menu) is a popup.
  WinRegisterClass(s.hab, "Plain", PlainProc, 0, 0);
  ASSERT_NE(Create("Plain"), NULLHANDLE);
  EXPECT_EQ(s.host.Find(s.host.Windows().back())->spec.kind, WindowKind::Popup);
}

}  // namespace
