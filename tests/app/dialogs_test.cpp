// The Activation Corner and About dialogs and the help boxes, through the whole program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/context.h"
#include "support/app_run.h"

namespace {

using pm::host::KeyEvent;
using pm::host::headless::HeadlessHost;

KeyEvent Vk(USHORT vk) {
  KeyEvent k;
  k.vk = vk;
  return k;
}

HWND Control() { return WinWindowFromID(hwndMainFrame, FID_CLIENT); }

void Command(USHORT id) { WinPostMsg(Control(), WM_COMMAND, MPFROMSHORT(id), 0); }

TEST(Explore, Shots) {
  test::AppRun app;
  app.host.Then("about", [](HeadlessHost&) { Command(IDM_ABOUT); })
      .Then("shot", [](HeadlessHost& h) {
        printf("control %x windows %zu active %x\n", hwndControl, h.Windows().size(), WinQueryActiveWindow(HWND_DESKTOP));
        h.SavePng("/tmp/shots/about.png");
        h.Tap(Vk(VK_ESC));
      })
      .Then("corner", [](HeadlessHost& h) {
        h.MovePointer({100, 100});
        Command(IDM_ACTIVATION_CORNER);
      })
      .Then("shot", [](HeadlessHost& h) {
        h.SavePng("/tmp/shots/corner.png");
        h.Tap(Vk(VK_ESC));
      })
      .Then("info", [](HeadlessHost&) { Command(IDM_INFO); })
      .Then("shot", [](HeadlessHost& h) {
        h.SavePng("/tmp/shots/info.png");
        h.Tap(Vk(VK_ESC));
      });
  EXPECT_EQ(app.Run(), 0);
}

}  // namespace
