// SPDX-License-Identifier: MIT
// The menu control in a frame on the headless desktop: built from the program's menu template,
// its item messages, the keyboard and the pointer through the real queue, what reaches the
// frame's client, and how it looks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/context.h"
#include "kit/kit.h"
#include "support/pm_session.h"

namespace {

using pm::host::KeyEvent;
using pm::host::headless::HeadlessHost;

// Messages in order of arrival. It is global because a window procedure is a plain function with
// no way to the fixture. Every window of the class "Client" writes here, and hwnd tells them
// apart.
std::vector<test::Seen> g_seen;
// Makes the client answer FALSE when asked to confirm a choice. SetUp resets it, so one test
// cannot affect the next.
BOOL g_refuseChoice = FALSE;

// The client records what its frame hands on from the menu, and its pointer input.
MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_COMMAND:
    case WM_INITMENU:
    case WM_MENUEND:
    case WM_TIMER:
    case WM_BUTTON1DOWN:
    case WM_USER:
      // Parameters are kept as numbers, so ids, packed shorts and window handles can all be
      // compared with ==.
      g_seen.push_back({hwnd, msg, LONGFROMMP(mp1), LONGFROMMP(mp2)});
      return nullptr;
    case WM_MENUSELECT:
      g_seen.push_back({hwnd, msg, LONGFROMMP(mp1), LONGFROMMP(mp2)});
      // The high short of mp1 separates a choice from a mere change of highlight: 531 alone is a
      // highlight, (1 << 16) | 531 = 66067 is a choice. Just the choice is refused, and the
      // highlight goes on to the default procedure.
      if (SHORT2FROMMP(mp1) && g_refuseChoice) return MRFROMLONG(FALSE);
      break;
    case WM_PAINT: {
      // Paints are recorded to be counted in the test with the timer. The test that compares the
      // whole message order has to leave them out.
      g_seen.push_back({hwnd, msg, 0, 0});
      test::PaintPaleGrey(hwnd);
      return nullptr;
    }
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

KeyEvent VKey(USHORT vk) {
  KeyEvent k;
  k.vk = vk;
  return k;
}

// Each test gets a new session with one frame, its menu bar and client. A test queues steps on the
// host with Then and calls Run once at the end. The steps play while the message loop runs, so
// whatever they capture by reference must live until Run returns.
class Menu : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    g_refuseChoice = FALSE;
    // The class has to exist before the frame is created, since the client is made from it by
    // name.
    WinRegisterClass(s.hab, "Client", ClientProc, 0, 0);
    // FCF_MENU makes the frame load its menu from the resource id passed below, 201. The same id
    // has to exist as a menu template in the program.
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_DLGBORDER;
    frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "Client", "Menus", 0, NULLHANDLE,
                               201, &client);
    ASSERT_NE(frame, NULLHANDLE);
    // A fixed place keeps the clicks predictable: the frame covers x from 100 to 550 and y from
    // 400 to 600, with room beneath the bar for the pull-downs.
    WinSetWindowPos(frame, NULLHANDLE, 100, 400, 450, 200, SWP_MOVE | SWP_SIZE);
    bar = WinWindowFromID(frame, FID_MENU);
    ASSERT_NE(bar, NULLHANDLE);
    // The pull-down handles are asked of the bar, so this must come after the bar has been found.
    configure = SubMenu(530);
    help = SubMenu(590);
  }

  HWND SubMenu(USHORT id) {
    MENUITEM mi{};
    // The FALSE limits the search to the bar's own items. If the query fails, the zeroed structure
    // yields a null handle along with the recorded failure.
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), &mi)));
    return mi.hwndSubMenu;
  }

  // The desktop point at the middle of item `id` of `menu` (bar or pull-down).
  pm::host::Point ItemMiddle(HWND menu, USHORT id) {
    // The rectangle is relative to the menu window and is mapped to the desktop, where the host's
    // pointer works. The result holds for the moment of the call, so for a pull-down call it in a
    // step where that pull-down is open.
    RECTL r{};
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), &r)));
    POINTL p{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
    WinMapWindowPoints(menu, HWND_DESKTOP, &p, 1);
    return {p.x, p.y};
  }

  // The queue runs until the scenario so far has been played.
  void Run() {
    // The quit request is queued behind all steps added so far. Once it is played, WinGetMsg
    // returns FALSE and the loop ends. A step added after Run would not be played.
    s.host.Then("end", [](auto& h) { h.RequestQuit(pm::host::QuitReason::Signal); });
    QMSG q;
    while (WinGetMsg(s.hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(s.hab, &q);
  }

  std::vector<ULONG> Commands() const {
    std::vector<ULONG> ids;
    // Order and duplicates are kept, so an unexpected second command shows up in a comparison.
    for (const auto& m : g_seen)
      if (m.msg == WM_COMMAND) ids.push_back(m.mp1);
    return ids;
  }

  void Shot(const std::string& name) {
    // Without the variable nothing is written, so an ordinary run leaves no files behind. The
    // checks themselves work on screenshots in memory.
    if (const char* dir = std::getenv("NOCTRA_SHOTS"))
      s.host.SavePng(std::string(dir) + "/" + name);
  }

  const pm::host::headless::HostWindow& HostOf(HWND hwnd) {
    // Goes from the window handle through the core's record to the host's window. Neither lookup
    // is checked here, so pass a live window that has a host window, as the frame does.
    return *s.host.Find(pm::core::Ctx()->windows.Get(hwnd)->hostWindow);
  }

  // Built with the fixture, before SetUp runs, because SetUp already needs its hab.
  test::PmSession s;
  HWND frame = NULLHANDLE, client = NULLHANDLE, bar = NULLHANDLE;
  HWND configure = NULLHANDLE, help = NULLHANDLE;
};

std::vector<USHORT> IdsOf(HWND menu) {
  std::vector<USHORT> ids;
  // The loop goes by the count and not by an error result: MIT_ERROR as a USHORT is 0xFFFF, which
  // is also the id of the separator in Help.
  const auto n = SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, nullptr, nullptr));
  for (USHORT i = 0; i < n; ++i)
    ids.push_back(SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), nullptr)));
  return ids;
}

// The length passed includes the terminating zero, so 5 gives at most four characters. It must not
// exceed the 64 bytes of the buffer. The buffer starts zeroed, so an item without text reads as an
// empty string.
std::string TextOf(HWND menu, USHORT id, SHORT max = 64) {
  char buf[64] = {};
  WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, max), buf);
  return buf;
}

TEST_F(Menu, TheFramesBarComesFromTemplate201BetweenTitleAndClient) {
  EXPECT_EQ(IdsOf(bar), (std::vector<USHORT>{530, 590}));
  EXPECT_EQ(IdsOf(configure), (std::vector<USHORT>{533, 531}));
  EXPECT_EQ(IdsOf(help), (std::vector<USHORT>{591, 594, 592, 0xFFFF, 593}));
  // The bar has two titles at positions 0 and 1, so 2 is the first position past the end.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_ITEMIDFROMPOSITION, MPFROMSHORT(2), nullptr)),
            static_cast<USHORT>(MIT_ERROR));
  EXPECT_EQ(TextOf(bar, 530), "Configure");
  EXPECT_EQ(TextOf(bar, 590), "Help");
  EXPECT_EQ(TextOf(bar, 531), "Minimize On Load") << "the pull-downs are searched";
  EXPECT_EQ(TextOf(help, 594), "Configure . . .");
  MENUITEM sep{};
  // TRUE extends the search to the pull-downs, which is how the bar can answer for an item of
  // Help. The position it reports counts within that pull-down.
  ASSERT_TRUE(LONGFROMMR(WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(0xFFFF, TRUE), &sep)));
  EXPECT_EQ(sep.afStyle, MIS_SEPARATOR);
  EXPECT_EQ(sep.afAttribute, MIA_DISABLED);
  EXPECT_EQ(sep.iPosition, 3);
  EXPECT_EQ(TextOf(bar, 0xFFFF), "");
  EXPECT_FALSE(WinIsMenuItemValid(bar, 0xFFFF));
  EXPECT_TRUE(WinIsMenuItemValid(bar, 593));
  // The pull-downs are hidden top-level windows owned by the bar.
  EXPECT_EQ(WinQueryWindow(help, QW_PARENT), HWND_DESKTOP);
  // Owner and parent differ on purpose: with the desktop as parent a pull-down can reach beyond
  // the frame, while its owner ties it to the bar.
  EXPECT_EQ(WinQueryWindow(help, QW_OWNER), bar);
  EXPECT_FALSE(WinIsWindowVisible(help));
  EXPECT_EQ(WinQueryWindow(bar, QW_OWNER), frame);

  // The bar, one line of the system font high, lies over the client; the frame keeps its size.
  SWP f{}, m{}, c{};
  // The positions of bar and client are both relative to the frame, so they can be compared
  // directly below.
  WinQueryWindowPos(frame, &f);
  WinQueryWindowPos(bar, &m);
  WinQueryWindowPos(client, &c);
  EXPECT_EQ(f.cx, 450);
  EXPECT_EQ(f.cy, 200);
  const LONG line = pm::kit::Metrics(NULLHANDLE).height;
  EXPECT_GT(m.cy, line);
  EXPECT_LE(m.cy, line + 10);
  // With y running upwards, the bar's bottom edge is the client's top edge: nothing lies between
  // them and they do not overlap.
  EXPECT_EQ(m.y, c.y + c.cy);
  EXPECT_EQ(m.cx, c.cx);
  RECTL content{0, 0, 450, 200};
  // TRUE asks for the client area that belongs to a given frame. Its height must equal the
  // client's actual height, so the calculation has to allow for the menu bar as well.
  WinCalcFrameRect(frame, &content, TRUE);
  EXPECT_EQ(content.yTop - content.yBottom, c.cy);
  // The top of the bar meets the frame's height less the host window's top inset.
  EXPECT_EQ(m.y + m.cy, f.cy - HostOf(frame).insets.top);
}

TEST_F(Menu, ItemAttributeAndTextMessages) {
  struct Case {
    const char* name;
    HWND* menu;
    ULONG msg;
    MPARAM mp1, mp2;
    ULONG result;
  };
  // The rows run in order on one menu and build on each other: a check set in one row is what the
  // next ones read. Setting takes a mask and a value, and bits outside the mask stay. With mask
  // MIA_DISABLED and value 0 the item is enabled and its check mark survives. A query returns the
  // attributes limited to the mask it was given.
  const Case cases[] = {
      {"no check mark at first", &bar, MM_QUERYITEMATTR, MPFROM2SHORT(531, TRUE),
       MPFROMSHORT(MIA_CHECKED), 0},
      {"not on the bar itself without the search", &bar, MM_SETITEMATTR, MPFROM2SHORT(531, FALSE),
       MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED), FALSE},
      {"still none", &bar, MM_QUERYITEMATTR, MPFROM2SHORT(531, TRUE), MPFROMSHORT(MIA_CHECKED), 0},
      {"checked through the bar", &bar, MM_SETITEMATTR, MPFROM2SHORT(531, TRUE),
       MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED), TRUE},
      {"seen checked", &bar, MM_QUERYITEMATTR, MPFROM2SHORT(531, TRUE), MPFROMSHORT(MIA_CHECKED),
       MIA_CHECKED},
      {"seen from its pull-down", &configure, MM_QUERYITEMATTR, MPFROM2SHORT(531, FALSE),
       MPFROMSHORT(0xFFFF), MIA_CHECKED},
      {"the mask keeps the other bits", &bar, MM_SETITEMATTR, MPFROM2SHORT(531, TRUE),
       MPFROM2SHORT(MIA_DISABLED, 0), TRUE},
      {"so the check mark stays", &bar, MM_QUERYITEMATTR, MPFROM2SHORT(531, TRUE),
       MPFROMSHORT(MIA_CHECKED | MIA_DISABLED), MIA_CHECKED},
      {"cleared", &bar, MM_SETITEMATTR, MPFROM2SHORT(531, TRUE), MPFROM2SHORT(MIA_CHECKED, 0),
       TRUE},
      {"seen cleared", &bar, MM_QUERYITEMATTR, MPFROM2SHORT(531, TRUE), MPFROMSHORT(MIA_CHECKED),
       0},
      {"the separator is disabled", &bar, MM_QUERYITEMATTR, MPFROM2SHORT(0xFFFF, TRUE),
       MPFROMSHORT(0xFFFF), MIA_DISABLED},
      {"an unknown item", &bar, MM_SETITEMATTR, MPFROM2SHORT(999, TRUE),
       MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED), FALSE},
      {"position of About", &bar, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(593, TRUE), nullptr, 4},
      {"no such position", &bar, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(999, TRUE), nullptr, 0xFFFF},
      {"text length", &bar, MM_QUERYITEMTEXTLENGTH, MPFROMSHORT(591), nullptr, 10},
      {"counts", &help, MM_QUERYITEMCOUNT, nullptr, nullptr, 5},
  };
  for (const Case& c : cases) {
    // Cut to the low short, so that the answer for no such position compares as 0xFFFF.
    const ULONG r = SHORT1FROMMR(WinSendMsg(*c.menu, c.msg, c.mp1, c.mp2));
    EXPECT_EQ(r, c.result) << c.name;
  }
  // The macros over these messages.
  EXPECT_TRUE(WinCheckMenuItem(bar, 531, TRUE));
  EXPECT_TRUE(WinIsMenuItemChecked(bar, 531));
  EXPECT_TRUE(WinEnableMenuItem(bar, 592, FALSE));
  EXPECT_FALSE(WinIsMenuItemEnabled(bar, 592));
  // Enabled and valid agree here because the title is enabled. They part below, where Help itself
  // is disabled and its untouched item 591 becomes invalid.
  EXPECT_FALSE(WinIsMenuItemValid(bar, 592));
  EXPECT_TRUE(WinEnableMenuItem(bar, 592, TRUE));
  EXPECT_TRUE(WinIsMenuItemEnabled(bar, 592));
  // A disabled title makes its items invalid.
  WinEnableMenuItem(bar, 590, FALSE);
  EXPECT_FALSE(WinIsMenuItemValid(bar, 591));
  WinEnableMenuItem(bar, 590, TRUE);
  // Texts: cut to the buffer, and set.
  EXPECT_EQ(TextOf(bar, 591, 5), "Info");
  // A null buffer gives a length of 0, although the item has text.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYITEMTEXT, MPFROM2SHORT(591, 5), nullptr)), 0);
  // Set through the bar and read back through the pull-down, which shows that both reach the same
  // item.
  EXPECT_TRUE(WinSetMenuItemText(bar, 591, "Information"));
  EXPECT_EQ(TextOf(help, 591), "Information");
}

struct Walk {
  const char* name;
  std::vector<USHORT> keys;  // VK_ALT alone: a press and release of Alt
  // Empty when the walk must not send a command.
  std::vector<ULONG> commands;
};

TEST_F(Menu, KeyboardWalksAndTheCommandTheyChoose) {
  const USHORT F10 = VK_F10, D = VK_DOWN, U = VK_UP, L = VK_LEFT, R = VK_RIGHT, E = VK_NEWLINE,
               X = VK_ESC, A = VK_ALT;
  // The menu's order decides the ids: Configure holds 533, 531 and Help holds 591, 594, 592, the
  // separator, 593. For F10 D R D E, Down opens Configure at 533, Right opens Help at 591, Down
  // moves to 594 and Enter chooses it. In walks where the menu has already ended, the last keys
  // must not cause a command.
  const Walk walks[] = {
      {"F10 Down Down Enter", {F10, D, D, E}, {531}},
      {"F10 Enter Enter", {F10, E, E}, {533}},
      {"Alt alone then Down Enter", {A, D, E}, {533}},
      {"Info", {F10, R, D, E}, {591}},
      {"Configure help", {F10, R, D, D, E}, {594}},
      {"Usage", {F10, R, D, D, D, E}, {592}},
      {"down over the separator to About", {F10, R, D, D, D, D, E}, {593}},
      {"up from the top wraps to About", {F10, R, D, U, E}, {593}},
      {"left wraps to Help", {F10, L, E, E}, {591}},
      {"right in a pull-down opens the next", {F10, D, R, D, E}, {594}},
      {"Escape twice ends without a command", {F10, D, X, X, E}, {}},
      {"Enter on a title only opens it", {F10, E}, {}},
      {"F10 twice ends menu mode", {F10, F10, D, E}, {}},
  };
  for (const Walk& w : walks) {
    // Each walk takes two steps. The first taps the keys, and the check waits for the next step so
    // that the resulting messages can pass through the queue first. The reference to w is good
    // because walks lives until Run has returned.
    s.host.Then(w.name, [&w](HeadlessHost& h) {
      for (USHORT vk : w.keys) h.Tap(VKey(vk));
    });
    s.host.Then(std::string(w.name) + " checked", [&, this](HeadlessHost&) {
      EXPECT_EQ(Commands(), w.commands) << w.name;
      for (const auto& m : g_seen)
        if (m.msg == WM_COMMAND) {
          // The high short of mp2 is 1 for a choice by pointer, so equality with the bare
          // CMDSRC_MENU also proves that the keyboard is reported as the source.
          EXPECT_EQ(m.mp2, ULONG{CMDSRC_MENU}) << "from the keyboard";
        }
      // Some walks, such as F10 Enter, stop with the menu open. Ending menu mode here lets every
      // walk start from the same state.
      WinSendMsg(bar, MM_ENDMENUMODE, MPFROMSHORT(TRUE), nullptr);
      EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client) << w.name;
      EXPECT_FALSE(WinIsWindowVisible(configure) || WinIsWindowVisible(help)) << w.name;
      // Cleared last, so that messages caused by ending menu mode do not count towards the next
      // walk.
      g_seen.clear();
    });
  }
  Run();
}

TEST_F(Menu, AltWithAnotherKeyIsNoMenuKeyAndOtherKeysStillReachTheClient) {
  KeyEvent alt = VKey(VK_ALT), x;
  x.ch = 'x';
  // Marks the x as typed with Alt held, as between the press and the release sent around it.
  x.alt = true;
  s.host.Then("Alt+x", [&](HeadlessHost& h) {
    h.Key(alt);
    h.Tap(x);
    // The same event is turned into a release. Another key came in between, so this is no lone Alt
    // and must not start menu mode.
    alt.up = true;
    h.Key(alt);
  });
  s.host.Then("no menu mode", [&](HeadlessHost& h) {
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
    // Asked with the pull-downs included, the bar answers MIT_NONE when nothing is selected, which
    // shows that menu mode did not begin and end unseen.
    EXPECT_EQ(WinSendMsg(bar, MM_QUERYSELITEMID, MPFROM2SHORT(0, TRUE), nullptr),
              MRFROMSHORT(static_cast<USHORT>(MIT_NONE)));
    h.Tap(VKey(VK_F10));
  });
  s.host.Then("menu mode", [&](HeadlessHost&) {
    // Menu mode is visible from outside as the focus moving from the client to the bar.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), bar);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYSELITEMID, MPFROM2SHORT(0, TRUE), nullptr)),
              530);
  });
  Run();
}

TEST_F(Menu, TheOwnerHearsOfEveryStepAndCanRefuseAChoice) {
  struct Step {
    ULONG msg, mp1, mp2;
  };
  // The order is the contract. A menu announces itself before its first selection, and the choice
  // is put to the owner while everything is still open. Then the menus end from the inside out,
  // pull-down before bar, and WM_COMMAND comes last, when the menu is gone. The mp2 of the menu
  // messages is the handle of the menu concerned.
  const Step expected[] = {
      {WM_INITMENU, FID_MENU, bar},    {WM_MENUSELECT, 530, bar},
      {WM_INITMENU, 530, configure},   {WM_MENUSELECT, 533, configure},
      {WM_MENUSELECT, 531, configure}, {WM_MENUSELECT, (1u << 16) | 531, configure},
      {WM_MENUEND, 530, configure},    {WM_MENUEND, FID_MENU, bar},
      {WM_COMMAND, 531, CMDSRC_MENU},
  };
  s.host.Then("walk", [](HeadlessHost& h) {
    for (USHORT vk : {VK_F10, VK_DOWN, VK_DOWN, VK_NEWLINE}) h.Tap(VKey(vk));
  });
  s.host.Then("what the client heard", [&](HeadlessHost&) {
    std::vector<test::Seen> got;
    // Paints arrive whenever an area needs drawing and have no fixed place in the order, so they
    // are left out.
    for (const auto& m : g_seen)
      if (m.msg != WM_PAINT) got.push_back(m);
    // The loop below indexes expected by the position in got, so the sizes must agree before it
    // runs.
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].msg, expected[i].msg) << i;
      EXPECT_EQ(got[i].mp1, expected[i].mp1) << i;
      EXPECT_EQ(got[i].mp2, expected[i].mp2) << i;
      // The bar's owner is the frame, so finding the client here shows that the frame passes these
      // messages on.
      EXPECT_EQ(got[i].hwnd, client) << i;
    }
    g_seen.clear();
    // Set between the two walks: the first choice goes through and closes the menu, the second is
    // refused.
    g_refuseChoice = TRUE;
  });
  // Answered FALSE, the choice neither closes the menu nor posts anything.
  s.host.Then("walk again", [](HeadlessHost& h) {
    // Down opens Configure at its first item, so Enter asks about 533.
    for (USHORT vk : {VK_F10, VK_DOWN, VK_NEWLINE}) h.Tap(VKey(vk));
  });
  s.host.Then("still open", [&](HeadlessHost&) {
    EXPECT_TRUE(Commands().empty());
    EXPECT_TRUE(WinIsWindowVisible(configure));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), bar);
  });
  Run();
}

TEST_F(Menu, ThePointerOpensSwitchesAndChooses) {
  s.host.Then("click Help", [&](HeadlessHost& h) { h.Click(ItemMiddle(bar, 590)); });
  s.host.Then("Help is open", [&](HeadlessHost&) {
    EXPECT_TRUE(WinIsWindowVisible(help));
    EXPECT_FALSE(WinIsWindowVisible(configure));
    // Under its title, left edges in line.
    SWP p{};
    WinQueryWindowPos(help, &p);
    RECTL title{};
    WinSendMsg(bar, MM_QUERYITEMRECT, MPFROM2SHORT(590, FALSE), &title);
    POINTL corner{title.xLeft, title.yBottom};
    WinMapWindowPoints(bar, HWND_DESKTOP, &corner, 1);
    // The left edges agree, and the top of the pull-down, y + cy, touches the bottom of the title.
    EXPECT_EQ(p.x, corner.x);
    EXPECT_EQ(p.y + p.cy, corner.y);
  });
  // The click before this left Help open with no button held, so moving along the bar is enough to
  // switch pull-downs.
  s.host.Then("along the bar", [&](HeadlessHost& h) { h.MovePointer(ItemMiddle(bar, 530)); });
  s.host.Then("Configure instead", [&](HeadlessHost&) {
    EXPECT_TRUE(WinIsWindowVisible(configure));
    EXPECT_FALSE(WinIsWindowVisible(help));
  });
  s.host.Then("click the open title", [&](HeadlessHost& h) { h.Click(ItemMiddle(bar, 530)); });
  s.host.Then("closed", [&](HeadlessHost&) {
    EXPECT_FALSE(WinIsWindowVisible(configure));
    // Closing has to undo both things the menu took: the focus goes back to the client and the
    // capture is released.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
  });
  // Each click in a step of its own: the host finds the window under the pointer at once.
  s.host.Then("click Help", [&](HeadlessHost& h) { h.Click(ItemMiddle(bar, 590)); });
  s.host.Then("click Usage", [&](HeadlessHost& h) { h.Click(ItemMiddle(help, 592)); });
  s.host.Then("press Configure, drag to Minimize On Load, release", [&](HeadlessHost& h) {
    const auto title = ItemMiddle(bar, 530);
    h.MovePointer(title);
    // The button goes down here and stays down. The release waits for a later step, because
    // Configure must be open before the middle of its item can be looked up.
    h.Press(title, 1, true);
  });
  s.host.Then("drag", [&](HeadlessHost& h) {
    const auto item = ItemMiddle(configure, 531);
    h.MovePointer(item);
    h.Press(item, 1, false);
  });
  s.host.Then("open Help again", [&](HeadlessHost& h) { h.Click(ItemMiddle(bar, 590)); });
  s.host.Then("the separator is nothing",
              [&](HeadlessHost& h) { h.Click(ItemMiddle(help, 0xFFFF)); });
  s.host.Then("still open", [&](HeadlessHost&) { EXPECT_TRUE(WinIsWindowVisible(help)); });
  Run();
  // One command from the click on Usage and one from the drag, in that order. The click on the
  // separator and the one that closed Configure add none.
  EXPECT_EQ(Commands(), (std::vector<ULONG>{592, 531}));
  for (const auto& m : g_seen)
    if (m.msg == WM_COMMAND) {
      // The 1 in the high short marks the pointer as the source of the choice.
      EXPECT_EQ(m.mp2, (1u << 16) | CMDSRC_MENU) << "from the pointer";
    }
}

// A pull-down that opens under a pointer at rest gets the core's pointer notice (the window
// under the pointer changed), which is no move of the user's: the item the keys chose stays.
TEST_F(Menu, APullDownOpeningUnderTheRestingPointerKeepsTheItemTheKeysChose) {
  // Filled in by one step and used by a later one, so it lives outside both.
  pm::host::Point about{};
  s.host.Then("open Help by the keys", [](HeadlessHost& h) {
    for (USHORT vk : {VK_F10, VK_RIGHT, VK_DOWN}) h.Tap(VKey(vk));
  });
  s.host.Then("where About shows, then closed", [&](HeadlessHost& h) {
    ASSERT_TRUE(WinIsWindowVisible(help));
    // Measured while Help is showing. The frame does not move in this test, so Help opens over the
    // same point again later.
    about = ItemMiddle(help, 593);
    // Two are needed: the first Escape closes the pull-down and selects the title, the second
    // leaves menu mode.
    for (USHORT vk : {VK_ESC, VK_ESC}) h.Tap(VKey(vk));
  });
  s.host.Then("the pointer rests there", [&](HeadlessHost& h) {
    EXPECT_FALSE(WinIsWindowVisible(help));
    // The pointer moves while Help is closed, so nothing is highlighted by it now. It lies in wait
    // where About will appear.
    h.MovePointer(about);
  });
  s.host.Then("open Help again by the keys", [](HeadlessHost& h) {
    for (USHORT vk : {VK_F10, VK_RIGHT, VK_DOWN}) h.Tap(VKey(vk));
  });
  s.host.Then("Info stays chosen", [&](HeadlessHost& h) {
    // Down opened Help at 591. Had the notice been taken for a move, the answer would be About,
    // 593.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYSELITEMID, MPFROM2SHORT(0, TRUE), nullptr)),
              591);
    h.Tap(VKey(VK_NEWLINE));
  });
  s.host.Then("a real move still chooses", [&](HeadlessHost& h) {
    EXPECT_EQ(Commands(), (std::vector<ULONG>{591}));
    // The command for Info has been checked, so clearing leaves just the one for Usage to be seen
    // after Run.
    g_seen.clear();
    for (USHORT vk : {VK_F10, VK_RIGHT, VK_DOWN}) h.Tap(VKey(vk));
  });
  // The pointer leaves About for another item, a change of position that has to win over the item
  // the keys chose.
  s.host.Then("move onto Usage", [&](HeadlessHost& h) { h.MovePointer(ItemMiddle(help, 592)); });
  s.host.Then("Usage", [&](HeadlessHost& h) {
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYSELITEMID, MPFROM2SHORT(0, TRUE), nullptr)),
              592);
    h.Tap(VKey(VK_NEWLINE));
  });
  Run();
  EXPECT_EQ(Commands(), (std::vector<ULONG>{592}));
}

TEST_F(Menu, AClickOutsideClosesAndIsNotPassedOn) {
  s.host.Then("open Help", [&](HeadlessHost& h) { h.Click(ItemMiddle(bar, 590)); });
  s.host.Then("click the client", [&](HeadlessHost& h) {
    // A point inside the client, given from its lower left corner and mapped to the desktop for
    // the host.
    POINTL p{20, 20};
    WinMapWindowPoints(client, HWND_DESKTOP, &p, 1);
    h.Click({p.x, p.y});
  });
  s.host.Then("closed, the client saw nothing", [&](HeadlessHost& h) {
    EXPECT_FALSE(WinIsWindowVisible(help));
    // The click that closes the menu is used up by it. Were it passed on, the client would react
    // to a click meant to dismiss the menu.
    for (const auto& m : g_seen) EXPECT_NE(m.msg, static_cast<ULONG>(WM_BUTTON1DOWN));
    h.Click(ItemMiddle(bar, 590));
  });
  // This point is well to the right of the frame, which ends at x = 550, and below it. The menu
  // must therefore hear of clicks that hit none of its own windows.
  s.host.Then("click the bare desktop", [&](HeadlessHost& h) { h.Click({900, 50}); });
  s.host.Then("closed again", [&](HeadlessHost& h) {
    EXPECT_FALSE(WinIsWindowVisible(help));
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
    // With the menu closed, the client's clicks are its own again.
    POINTL p{20, 20};
    WinMapWindowPoints(client, HWND_DESKTOP, &p, 1);
    h.Click({p.x, p.y});
  });
  Run();
  EXPECT_TRUE(Commands().empty());
  // The list was not cleared during the test, so a total of 1 means that just the last click, made
  // with the menu closed, reached the client.
  int presses = 0;
  for (const auto& m : g_seen) presses += m.msg == WM_BUTTON1DOWN;
  EXPECT_EQ(presses, 1);
}

TEST_F(Menu, TicksPostedMessagesAndPaintsGoOnWhileAPullDownIsOpen) {
  // Started before the menu opens, so the open pull-down must not hold up a timer that is already
  // running.
  ASSERT_TRUE(WinStartTimer(s.hab, client, 1, 1000));
  s.host.Then("open Configure", [&](HeadlessHost& h) { h.Click(ItemMiddle(bar, 530)); });
  s.host.Then("count from here", [&](HeadlessHost&) {
    // Drops what opening the menu caused. One message is then posted and one repaint requested, to
    // be counted from zero.
    g_seen.clear();
    WinPostMsg(client, WM_USER, MPFROMSHORT(7), nullptr);
    WinInvalidateRect(client, nullptr, FALSE);
  });
  // 3500 ms at a period of 1000 ms give ticks at about 1000, 2000 and 3000. The extra half period
  // keeps the count of 3 away from an edge.
  s.host.Pass(3500);
  s.host.Then("still open", [&](HeadlessHost&) {
    EXPECT_TRUE(WinIsWindowVisible(configure));
    int ticks = 0, posted = 0, paints = 0;
    for (const auto& m : g_seen) {
      ticks += m.msg == WM_TIMER;
      posted += m.msg == WM_USER;
      paints += m.msg == WM_PAINT;
    }
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(posted, 1);
    // A lower bound, since paints can be merged or caused by other changes as well, unlike the
    // posted message, which must arrive exactly once.
    EXPECT_GE(paints, 1);
  });
  Run();
}

TEST_F(Menu, AnotherWindowTakingTheFocusClosesTheMenu) {
  s.host.Then("open Help", [&](HeadlessHost& h) { h.Click(ItemMiddle(bar, 590)); });
  // Filled in by the next step and read by later ones and after Run.
  HWND other = NULLHANDLE, otherClient = NULLHANDLE;
  s.host.Then("another frame comes up", [&](HeadlessHost&) {
    ULONG fcf = FCF_TITLEBAR;
    other = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "Client", "Other", 0, NULLHANDLE, 2,
                               &otherClient);
  });
  s.host.Then("closed", [&](HeadlessHost&) {
    EXPECT_FALSE(WinIsWindowVisible(help));
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
    // The focus belongs to the new frame's client. Closing the menu must not hand it back to the
    // old client, as it does after Escape or a choice.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), otherClient);
  });
  Run();
  // Without this, a frame that was not created could leave both handles null and blur the focus
  // check above.
  EXPECT_NE(other, NULLHANDLE);
}

// Pixels of the desktop: how many of `colour` in the box (desktop coordinates, y up).
int Count(const pm::host::headless::Raster& shot, LONG x, LONG y, LONG cx, LONG cy,
          pm::host::Argb colour) {
  // The box includes its left and bottom edges and excludes x + cx and y + cy, so a height of 1
  // examines exactly one row.
  int n = 0;
  for (LONG j = y; j < y + cy; ++j)
    for (LONG i = x; i < x + cx; ++i) n += shot.At(i, j) == colour;
  return n;
}

// The top byte is the alpha, FF for opaque, followed by red, green and blue. Pixels are compared
// for equality, so blended edges of text do not count unless they happen to match.
constexpr pm::host::Argb kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kDarkGrey = 0xFF808080;

TEST_F(Menu, LooksLikeAMenu) {
  // The check mark column of an item, on the desktop.
  auto markArea = [&](USHORT id) {
    // Gives the lower left corner of the item on the desktop and its height. The callers choose
    // the width: 20 pixels for the check mark column, more to take in the text.
    RECTL r{};
    WinSendMsg(configure, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), &r);
    POINTL p{r.xLeft, r.yBottom};
    WinMapWindowPoints(configure, HWND_DESKTOP, &p, 1);
    return std::pair{p, r.yTop - r.yBottom};
  };
  s.host.Then("the bar", [&](HeadlessHost& h) {
    Shot("menu-bar.png");
    const auto shot = h.Screenshot();
    SWP m{};
    WinQueryWindowPos(bar, &m);
    POINTL o{0, 0};
    WinMapWindowPoints(bar, HWND_DESKTOP, &o, 1);
    // A lower bound well under what two titles need, so the check does not depend on the exact
    // shapes of the font.
    EXPECT_GT(Count(shot, o.x, o.y, m.cx, m.cy, kBlack), 50) << "the titles' text";
    // A selection fills a title's box with the grey; the edges of the text touch it here and
    // there.
    EXPECT_LT(Count(shot, o.x, o.y + 1, m.cx, m.cy - 1, kDarkGrey), 40) << "nothing selected";
    // The bottom row of the bar is a full line of dark grey. That is why the check for a selection
    // starts one row higher, at o.y + 1 with a height of m.cy - 1.
    EXPECT_EQ(Count(shot, o.x, o.y, m.cx, 1, kDarkGrey), m.cx) << "the line along the bottom";
    // Both items are changed before the pull-down is opened, so one screenshot shows a checked
    // item and a greyed one side by side.
    WinCheckMenuItem(bar, 531, TRUE);
    WinEnableMenuItem(bar, 533, FALSE);
    h.Click(ItemMiddle(bar, 530));
  });
  s.host.Then("Configure open", [&](HeadlessHost& h) {
    Shot("menu-configure.png");
    const auto shot = h.Screenshot();
    const auto [checked, ch] = markArea(531);
    const auto [plain, ph] = markArea(533);
    EXPECT_GT(Count(shot, checked.x, checked.y, 20, ch, kBlack), 10) << "the check mark";
    // Item 533 is neither checked nor enabled, so its mark column must hold no black at all, while
    // its text turns up as dark grey in the wider box.
    EXPECT_EQ(Count(shot, plain.x, plain.y, 20, ph, kBlack), 0) << "no mark, no black text";
    EXPECT_GT(Count(shot, plain.x, plain.y, 200, ph, kDarkGrey), 10) << "greyed text";
    h.MovePointer(ItemMiddle(configure, 531));
  });
  s.host.Then("Minimize On Load highlighted", [&](HeadlessHost& h) {
    Shot("menu-configure-hilite.png");
    const auto shot = h.Screenshot();
    const auto [checked, ch] = markArea(531);
    // More than half of the box has to be dark grey: with an item 20 high that is over 1500 of
    // 3000 pixels, far more than grey text could give.
    EXPECT_GT(Count(shot, checked.x, checked.y, 150, ch, kDarkGrey), 150 * ch / 2)
        << "the highlight";
    EXPECT_GT(Count(shot, checked.x, checked.y, 150, ch, kWhite), 10) << "white text and mark";
    // A pull-down is open, so moving onto the other title opens Help without a click.
    h.MovePointer(ItemMiddle(bar, 590));
  });
  s.host.Then("Help open", [&](HeadlessHost& h) { h.MovePointer(ItemMiddle(help, 592)); });
  s.host.Then("Usage highlighted", [&](HeadlessHost& h) {
    Shot("menu-help.png");
    // The separator: a dark grey line over a white one across the pull-down.
    RECTL r{};
    // Only the separator's own box is examined, so the dark grey of the highlighted Usage item
    // does not add to the count.
    WinSendMsg(help, MM_QUERYITEMRECT, MPFROM2SHORT(0xFFFF, FALSE), &r);
    POINTL p{r.xLeft, r.yBottom};
    WinMapWindowPoints(help, HWND_DESKTOP, &p, 1);
    const auto shot = h.Screenshot();
    const LONG w = r.xRight - r.xLeft;
    // Half the width is enough, which lets the line stop short of the edges but rules out stray
    // pixels.
    EXPECT_GT(Count(shot, p.x, p.y, w, r.yTop - r.yBottom, kDarkGrey), w / 2);
    EXPECT_GT(Count(shot, p.x, p.y, w, r.yTop - r.yBottom, kWhite), w / 2);
  });
  Run();
}

}  // namespace
