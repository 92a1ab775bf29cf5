// SPDX-License-Identifier: MIT
// The menu bar through the whole program: the check mark from the settings load, the Minimize
// On Load toggle, and the commands that reach the control window from the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/app_run.h"

namespace {

using pm::host::KeyEvent;
using pm::host::WindowId;
using pm::host::headless::HeadlessHost;

// What reaches ControlWndProc, seen from a subclass in front of it.
PFNWP g_controlProc = nullptr;
// The ids of the WM_COMMAND messages in order of arrival. It outlives a single test, so
// SpyOnTheControlWindow empties it first.
std::vector<ULONG> g_commands;

// Notes the command id and hands every message on unchanged, so the program still acts on what is
// being watched.
MRESULT EXPENTRY Spy(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND) g_commands.push_back(SHORT1FROMMP(mp1));
  return g_controlProc(hwnd, msg, mp1, mp2);
}

// Has to run inside a step, when the control window exists, and again in each test that reads
// g_commands, since every AppRun makes its own windows. WinSubclassWindow returns the procedure
// that was there before, which Spy needs for passing messages on.
void SpyOnTheControlWindow() {
  g_commands.clear();
  g_controlProc = WinSubclassWindow(WinWindowFromID(hwndMainFrame, FID_CLIENT), Spy);
}

bool Checked() { return WinIsMenuItemChecked(hwndMenu, IDM_MINIMIZE_ON_LOAD); }

// The FALSE limits the search to the menu bar itself. The item starts zeroed, so an id that is not
// found gives NULLHANDLE.
HWND PullDown(USHORT id) {
  MENUITEM mi{};
  WinSendMsg(hwndMenu, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), &mi);
  return mi.hwndSubMenu;
}

// The item must stand directly in the given menu, because submenus are not searched; for an item
// of a pull-down, pass the window from PullDown. The rectangle is in the menu's own coordinates
// and is mapped to the desktop's, which the pointer uses.
pm::host::Point ItemMiddle(HWND menu, USHORT id) {
  RECTL r{};
  WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), &r);
  POINTL p{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
  WinMapWindowPoints(menu, HWND_DESKTOP, &p, 1);
  return {p.x, p.y};
}

void Keys(HeadlessHost& h, const std::vector<USHORT>& vks) {
  for (USHORT vk : vks) {
    KeyEvent k;
    k.vk = vk;
    h.Tap(k);
  }
}

// Dialogs and message boxes are frames too, so leaving out the main window by its title leaves
// whatever a command has opened.
std::vector<std::string> OtherTitles(HeadlessHost& h) {
  std::vector<std::string> titles;
  for (WindowId id : h.Windows()) {
    const auto* w = h.Find(id);
    if (w->visible && w->spec.kind == pm::host::WindowKind::Frame && w->title != APP_NAME)
      titles.push_back(w->title);
  }
  return titles;
}

// Gives an empty string if the file does not exist, so a search for a text in it then simply finds
// nothing.
std::string Profile(const std::filesystem::path& dir) {
  std::ifstream f(dir / "Noctra.INI");
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(MenuApp, WithoutAProfileTheMenuIsThereWithoutACheckMark) {
  test::AppRun app;
  app.host.Then("loaded", [](HeadlessHost&) {
    EXPECT_NE(hwndMenu, NULLHANDLE);
    EXPECT_EQ(hwndMenu, WinWindowFromID(hwndMainFrame, FID_MENU));
    EXPECT_FALSE(Checked());
    EXPECT_EQ(Settings.minimizeOnLoad, 0u);
  });
  EXPECT_EQ(app.Run(), 0);
}

TEST(MenuApp, TrueInTheProfileShowsTheCheckMarkFromTheSettingsLoad) {
  test::AppRun app;
  {
    // The inner block closes the stream, and so writes the file out, before Run starts the program
    // that loads it.
    std::ofstream ini(app.dir / "Noctra.INI");
    ini << "[\"Tarvo's Noctra!\"]\n\"Minimize On Load\" = \"TRUE\"\n";
  }
  app.host.Then("loaded", [](HeadlessHost&) {
    EXPECT_TRUE(Checked());
    EXPECT_EQ(Settings.minimizeOnLoad, 1u);
  });
  EXPECT_EQ(app.Run(), 0);
}

TEST(MenuApp, MinimizeOnLoadTwiceBringsMarkAndSettingBack) {
  test::AppRun app;
  app.host.Then("once, with the keyboard", [](HeadlessHost& h) {
    SpyOnTheControlWindow();
    // F10 goes to the bar, the first Down opens Configure on Activation Corner, and the second
    // reaches Minimize On Load.
    Keys(h, {VK_F10, VK_DOWN, VK_DOWN, VK_NEWLINE});
  });
  app.host.Then("on", [&](HeadlessHost&) {
    EXPECT_TRUE(Checked());
    EXPECT_EQ(Settings.minimizeOnLoad, 1u);
    // The toggle changes the setting in memory only; the profile must not hold it yet, and a
    // missing profile passes as well.
    EXPECT_EQ(Profile(app.dir).find("TRUE"), std::string::npos) << "saved before its time";
  });
  app.host.Then("again, with the pointer: open Configure",
                [](HeadlessHost& h) { h.Click(ItemMiddle(hwndMenu, IDM_CONFIGURE)); });
  app.host.Then("choose Minimize On Load", [](HeadlessHost& h) {
    h.Click(ItemMiddle(PullDown(IDM_CONFIGURE), IDM_MINIMIZE_ON_LOAD));
  });
  app.host.Then("off", [](HeadlessHost&) {
    EXPECT_FALSE(Checked());
    EXPECT_EQ(Settings.minimizeOnLoad, 0u);
    // One command for each choice, whether it came from the keyboard or the pointer.
    EXPECT_EQ(g_commands, (std::vector<ULONG>{IDM_MINIMIZE_ON_LOAD, IDM_MINIMIZE_ON_LOAD}));
  });
  EXPECT_EQ(app.Run(), 0);
}

TEST(MenuApp, ExactlyTheSixItemsReachTheControlWindow) {
  test::AppRun app;
  std::vector<std::string> boxes;
  // Chooses with the keyboard, then closes whatever the command opened: Escape for a dialog,
  // Enter for a message box.
  auto choose = [&](const char* name, std::vector<USHORT> keys) {
    // The keys are captured by copy because the step runs later, inside Run, when the call to
    // choose has long returned.
    app.host.Then(name, [keys](HeadlessHost& h) { Keys(h, keys); });
    app.host.Then(std::string(name) + ", closed", [&](HeadlessHost& h) {
      // The titles are a copy, so closing windows in the loop does not disturb it. Minimize On
      // Load opens nothing and adds no title.
      for (const std::string& t : OtherTitles(h)) {
        boxes.push_back(t);
        // The captions of the help boxes end in " . . .", which tells them from the dialogs:
        // "Usage . . ." gets Enter, "Activation Corner" gets Escape.
        Keys(h, {t.find(" . . .") == std::string::npos ? USHORT(VK_ESC) : USHORT(VK_NEWLINE)});
      }
    });
  };
  app.host.Then("spy", [](HeadlessHost&) { SpyOnTheControlWindow(); });
  choose("Activation Corner", {VK_F10, VK_DOWN, VK_NEWLINE});
  choose("Minimize On Load", {VK_F10, VK_DOWN, VK_DOWN, VK_NEWLINE});
  choose("Info", {VK_F10, VK_RIGHT, VK_DOWN, VK_NEWLINE});
  choose("Configure help", {VK_F10, VK_RIGHT, VK_DOWN, VK_DOWN, VK_NEWLINE});
  choose("Usage", {VK_F10, VK_RIGHT, VK_DOWN, VK_DOWN, VK_DOWN, VK_NEWLINE});
  // Up from the first item, Info, wraps round to the last one, About.
  choose("About", {VK_F10, VK_RIGHT, VK_DOWN, VK_UP, VK_NEWLINE});
  // The titles and the separator, with the pointer: nothing.
  app.host.Then("click Configure", [](HeadlessHost& h) { h.Click(ItemMiddle(hwndMenu, 530)); });
  // With one pull-down open, moving along the bar is enough to open the next; the following step
  // asserts that before it clicks.
  app.host.Then("along to Help", [](HeadlessHost& h) { h.MovePointer(ItemMiddle(hwndMenu, 590)); });
  app.host.Then("click the separator", [](HeadlessHost& h) {
    ASSERT_TRUE(WinIsWindowVisible(PullDown(IDM_HELP)));
    h.Click(ItemMiddle(PullDown(IDM_HELP), 0xFFFF));
  });
  app.host.Then("still open",
                [](HeadlessHost&) { EXPECT_TRUE(WinIsWindowVisible(PullDown(IDM_HELP))); });
  // One Escape for the pull-down and one for the bar, so that the focus is back on the control
  // window when the next step looks.
  app.host.Then("close", [](HeadlessHost& h) { Keys(h, {VK_ESC, VK_ESC}); });
  app.host.Then("look", [&](HeadlessHost& h) {
    // The ids stand in the order of the choose calls; the clicks on a title and on the separator
    // must have added none.
    EXPECT_EQ(g_commands, (std::vector<ULONG>{533, 531, 591, 594, 592, 593}));
    EXPECT_TRUE(OtherTitles(h).empty());
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(hwndMainFrame, FID_CLIENT));
  });
  EXPECT_EQ(app.Run(), 0);
  // Each item opened its own window: the two dialogs and the three help boxes, in that order.
  EXPECT_EQ(boxes, (std::vector<std::string>{"Activation Corner", "Info . . .", "Configure . . .",
                                             "Usage . . .", "About Tarvo's Noctra!"}));
}

}  // namespace
