// SPDX-License-Identifier: MIT
// The dialog manager on the headless desktop: templates made into windows (sizes, placement,
// decorations), the focus rule of WM_INITDLG, the keyboard as a table of key sequences against
// the notifications and the dismissal, and what goes on around a modal dialog: the owner's
// ticks, a blanking in between, a dismissal before the loop.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/context.h"
#include "support/pm_session.h"
#include "template_builder.h"

namespace {

using pm::host::KeyEvent;
using pm::host::headless::HeadlessHost;

constexpr ULONG kCornerDlg = 212;  // the program's own templates, linked in
constexpr ULONG kAboutDlg = 211;

// What the recording dialog procedure saw and is told to do.
struct DlgScript {
  std::vector<std::string> events;  // WM_CONTROL and WM_COMMAND, in order
  BOOL initReturn = FALSE;
  ULONG focusInInit = 0;  // an item id to focus from WM_INITDLG
  bool dismissInInit = false;
  HWND initFocusArg = NULLHANDLE;
  PVOID initParams = nullptr;
  bool shown = false;
};
DlgScript g;

MRESULT EXPENTRY RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      g.initFocusArg = LONGFROMMP(mp1);
      g.initParams = mp2;
      if (g.focusInInit) WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, g.focusInInit));
      if (g.dismissInInit) WinDismissDlg(hwnd, 7);
      if (g.initReturn) return MRFROMLONG(TRUE);
      break;
    case WM_CONTROL:
      g.events.push_back((SHORT2FROMMP(mp1) == BN_CLICKED ? "clicked " : "other ") +
                         std::to_string(SHORT1FROMMP(mp1)));
      break;
    case WM_COMMAND:
      g.events.push_back("command " + std::to_string(SHORT1FROMMP(mp1)));
      break;
    case WM_SHOW:
      g.shown |= SHORT1FROMMP(mp1) != 0;
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

ULONG g_ownerTicks = 0;
ULONG g_ownerPosts = 0;
constexpr ULONG kBlank = WM_USER + 3;  // the owner covers the screen, as a blanking does
constexpr ULONG kUnblank = WM_USER + 4;
HWND g_cover = NULLHANDLE;

MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_TIMER) ++g_ownerTicks;
  if (msg == WM_USER + 1) ++g_ownerPosts;
  if (msg == kBlank) {
    ULONG fcf = 0;  // no decoration at all: a window over the whole screen
    HWND coverClient = NULLHANDLE;
    g_cover = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "Owner", "", 0, NULLHANDLE, 0,
                                 &coverClient);
    WinSetActiveWindow(HWND_DESKTOP, g_cover);
    return nullptr;
  }
  if (msg == kUnblank) {
    WinDestroyWindow(g_cover);
    return nullptr;
  }
  if (msg == WM_PAINT) {
    test::PaintErased(hwnd);
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

KeyEvent Vk(USHORT vk, bool shift = false) {
  KeyEvent k;
  k.vk = vk;
  k.shift = shift;
  if (vk == VK_SPACE) k.ch = ' ';
  return k;
}

std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& e : v) s += (s.empty() ? "" : ", ") + e;
  return "[" + s + "]";
}

USHORT IdOf(HWND hwnd) { return WinQueryWindowUShort(hwnd, QWS_ID); }
HWND Active() { return WinQueryActiveWindow(HWND_DESKTOP); }
USHORT FocusId() { return IdOf(WinQueryFocus(HWND_DESKTOP)); }

// The radio button of the Corner template that is on, or 0.
USHORT Checked(HWND dlg) {
  for (USHORT id = 221; id <= 224; ++id)
    if (SHORT1FROMMR(WinSendDlgItemMsg(dlg, id, BM_QUERYCHECK, nullptr, nullptr))) return id;
  return 0;
}

struct Pos {
  LONG x, y, cx, cy;
  bool operator==(const Pos&) const = default;
};
void PrintTo(const Pos& p, std::ostream* os) {
  *os << "(" << p.x << ", " << p.y << ") " << p.cx << " x " << p.cy;
}

Pos PosOf(HWND hwnd) {
  SWP swp{};
  WinQueryWindowPos(hwnd, &swp);
  return {swp.x, swp.y, swp.cx, swp.cy};
}

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    g = {};
    g_ownerTicks = g_ownerPosts = 0;
    WinRegisterClass(s.hab, "Owner", OwnerProc, 0, 0);
    MakeOwner(0, 0);
  }

  void MakeOwner(LONG x, LONG y) {
    if (frame) WinDestroyWindow(frame);
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER | FCF_TASKLIST;
    frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "Owner", "Owner", 0, NULLHANDLE, 201,
                               &client);
    WinSetWindowPos(frame, NULLHANDLE, x, y, 450, 200, SWP_MOVE | SWP_SIZE);
  }

  HWND Create(const std::vector<dlgtest::Item>& items, uint16_t focus = 0xFFFF,
              PVOID params = nullptr) {
    bytes = dlgtest::Template(items, focus);
    return WinCreateDlg(HWND_DESKTOP, client, RecordingProc,
                        reinterpret_cast<PDLGTEMPLATE>(bytes.data()), params);
  }

  const pm::host::headless::HostWindow* HostOf(HWND hwnd) {
    const auto* w = pm::core::Ctx()->windows.Get(hwnd);
    return w ? s.host.Find(w->hostWindow) : nullptr;
  }

  test::PmSession s;
  HWND frame = NULLHANDLE, client = NULLHANDLE;
  std::vector<uint8_t> bytes;
};

dlgtest::Item Frame(ULONG style, ULONG fcf, uint16_t children, int16_t x = 10, int16_t y = 10) {
  return {.cls = 1,
          .text = "Test",
          .style = style,
          .x = x,
          .y = y,
          .cx = 100,
          .cy = 60,
          .id = 300,
          .children = children,
          .ctlData = dlgtest::FrameFlags(fcf)};
}

dlgtest::Item Button(uint16_t id, ULONG style, int16_t x) {
  return {.cls = 3,
          .text = "B",
          .style = WS_VISIBLE | style,
          .x = x,
          .y = 5,
          .cx = 20,
          .cy = 12,
          .id = id};
}

TEST_F(Dialogs, TemplatesComeOutInPixelsOfTheSystemFont) {
  // 3 x 3 pixels a unit: the system font is 12 pixels wide on average and 24 high.
  const HWND corner = WinLoadDlg(HWND_DESKTOP, client, RecordingProc, NULLHANDLE, kCornerDlg, 0);
  ASSERT_NE(corner, NULLHANDLE);
  EXPECT_EQ(PosOf(corner).cx, 252);
  EXPECT_EQ(PosOf(corner).cy, 216);
  // Items in template order, which is also their order among the siblings.
  std::vector<USHORT> ids;
  for (HWND h = WinQueryWindow(corner, QW_BOTTOM); h; h = WinQueryWindow(h, QW_PREV))
    ids.push_back(IdOf(h));
  EXPECT_EQ(ids, (std::vector<USHORT>{0, 222, 221, 223, 224, DID_OK}));
  EXPECT_EQ(PosOf(WinWindowFromID(corner, 0)), (Pos{21, 81, 210, 114}));
  EXPECT_EQ(PosOf(WinWindowFromID(corner, 223)), (Pos{156, 135, 39, 30}));
  EXPECT_EQ(PosOf(WinWindowFromID(corner, DID_OK)), (Pos{66, 18, 120, 42}));
  // The group box lies under the title bar; only a title bar and a dialog border.
  const auto* hw = HostOf(corner);
  ASSERT_NE(hw, nullptr);
  EXPECT_LE(81 + 114, 216 - hw->insets.top);
  EXPECT_EQ(hw->spec.decor, (pm::host::Decor{.titleBar = true, .dlgBorder = true}));
  EXPECT_EQ(hw->spec.transientFor, pm::core::Ctx()->windows.Get(frame)->hostWindow);
  EXPECT_EQ(hw->title, "Activation Corner");

  const HWND about = WinLoadDlg(HWND_DESKTOP, client, RecordingProc, NULLHANDLE, kAboutDlg, 0);
  ASSERT_NE(about, NULLHANDLE);
  EXPECT_EQ(PosOf(about).cx, 750);
  EXPECT_EQ(PosOf(about).cy, 540);
  EXPECT_EQ(HostOf(about)->spec.decor,
            (pm::host::Decor{.titleBar = true, .sysMenu = true, .dlgBorder = true}));
  // The bitmap static takes the picture's size and keeps its lower-left corner at (0, 24).
  const HWND picture = WinQueryWindow(about, QW_BOTTOM);
  EXPECT_EQ(PosOf(picture), (Pos{0, 72, 499, 352}));
  EXPECT_LE(72 + 352, 540 - HostOf(about)->insets.top);
  WinDestroyWindow(about);
  WinDestroyWindow(corner);
}

TEST_F(Dialogs, OpensFromThePointerTheScreenOrTheOwnerAndStaysOnScreen) {
  // FS_MOUSEALIGN: (175, 66) units from the pointer, wherever it is.
  for (const pm::host::Point p : {pm::host::Point{10, 20}, pm::host::Point{200, 100}}) {
    s.host.PlacePointer(p);
    const HWND d = WinLoadDlg(HWND_DESKTOP, client, RecordingProc, NULLHANDLE, kCornerDlg, 0);
    EXPECT_EQ(PosOf(d), (Pos{p.x + 525, p.y + 198, 252, 216})) << p.x << "," << p.y;
    WinDestroyWindow(d);
  }
  // Near the upper right corner it is moved back onto the screen.
  s.host.PlacePointer({900, 700});
  HWND d = WinLoadDlg(HWND_DESKTOP, client, RecordingProc, NULLHANDLE, kCornerDlg, 0);
  EXPECT_EQ(PosOf(d), (Pos{1024 - 252, 768 - 216, 252, 216}));
  WinDestroyWindow(d);

  // Neither flag: from the owner's lower-left corner, the client inside the owner's border.
  d = WinLoadDlg(HWND_DESKTOP, client, RecordingProc, NULLHANDLE, kAboutDlg, 0);
  POINTL origin{0, 0};
  WinMapWindowPoints(client, HWND_DESKTOP, &origin, 1);
  EXPECT_EQ(PosOf(d), (Pos{origin.x + 96, origin.y + 96, 750, 540}));
  WinDestroyWindow(d);
  MakeOwner(200, 200);
  d = WinLoadDlg(HWND_DESKTOP, client, RecordingProc, NULLHANDLE, kAboutDlg, 0);
  EXPECT_EQ(PosOf(d), (Pos{1024 - 750, 768 - 540, 750, 540}));
  WinDestroyWindow(d);

  // FS_SCREENALIGN: from the screen's corner, whatever the owner and the pointer.
  d = Create({Frame(FS_SCREENALIGN | FS_DLGBORDER, FCF_TITLEBAR, 0, 10, 20)});
  EXPECT_EQ(PosOf(d), (Pos{30, 60, 300, 180}));
  WinDestroyWindow(d);
}

TEST_F(Dialogs, InitDlgNamesTheDefaultFocusAndTrueKeepsTheProceduresChoice) {
  // Items: a text, a push button without a tab stop (A), then two with one (B, C).
  const std::vector<dlgtest::Item> items = {
      Frame(WS_VISIBLE | FS_DLGBORDER, FCF_TITLEBAR, 4),
      {.cls = 5, .text = "Label", .style = WS_VISIBLE | SS_TEXT, .cx = 30, .cy = 8, .id = 10},
      Button(11, 0, 5),
      Button(12, WS_TABSTOP, 30),
      Button(13, WS_TABSTOP, 55)};
  struct Case {
    const char* what;
    uint16_t itemFocus;
    BOOL initReturn;
    ULONG focusInInit;
    USHORT offered;  // WM_INITDLG's mp1
    USHORT focus;    // the focus afterwards
  };
  const Case cases[] = {
      {"no focus item, FALSE: the first tab stop", 0xFFFF, FALSE, 0, 12, 12},
      {"the template's focus item", 2, FALSE, 0, 11, 11},
      {"a focus item that takes no focus", 1, FALSE, 0, 12, 12},
      {"TRUE after focusing C", 0xFFFF, TRUE, 13, 12, 13},
      {"FALSE after focusing C: the default wins", 0xFFFF, FALSE, 13, 12, 12},
      {"TRUE without focusing: the dialog itself", 0xFFFF, TRUE, 0, 12, 300},
  };
  int params = 0;
  for (const Case& c : cases) {
    g = {};
    g.initReturn = c.initReturn;
    g.focusInInit = c.focusInInit;
    const HWND d = Create(items, c.itemFocus, &params);
    ASSERT_NE(d, NULLHANDLE) << c.what;
    EXPECT_EQ(IdOf(g.initFocusArg), c.offered) << c.what;
    EXPECT_EQ(g.initParams, &params) << c.what;
    EXPECT_EQ(FocusId(), c.focus) << c.what;
    EXPECT_EQ(Active(), d) << c.what;
    WinDestroyWindow(d);
  }
}

// A key sequence on the Corner template, everything left to WinDefDlgProc: the focus starts on
// the first tab stop, the upper-left button (222); the radio buttons come 222, 221, 223, 224.
struct KeyCase {
  const char* what;
  std::vector<KeyEvent> keys;
  std::vector<std::string> events;
  ULONG result;        // 0: still open after the keys (then closed with Escape)
  USHORT focus = 0;    // when still open
  USHORT checked = 0;  // when still open
};

TEST_F(Dialogs, KeysMoveTheFocusNotifyAndDismiss) {
  const KeyEvent tab = Vk(VK_TAB), back = Vk(VK_BACKTAB, true), down = Vk(VK_DOWN), up = Vk(VK_UP),
                 right = Vk(VK_RIGHT), left = Vk(VK_LEFT), enter = Vk(VK_ENTER),
                 space = Vk(VK_SPACE), esc = Vk(VK_ESC);
  const std::vector<KeyCase> cases = {
      {"Tab walks the tab stops", {tab, tab}, {}, 0, 223, 0},
      {"Tab wraps from OK to the first", {tab, tab, tab, tab, tab}, {}, 0, 222, 0},
      {"Shift+Tab goes back round to OK", {back}, {}, 0, DID_OK, 0},
      {"Down checks the next button and notifies", {down}, {"clicked 221"}, 0, 221, 221},
      {"Right is Down", {right}, {"clicked 221"}, 0, 221, 221},
      {"Up wraps within the group", {up}, {"clicked 224"}, 0, 224, 224},
      {"Left is Up", {left, left}, {"clicked 224", "clicked 223"}, 0, 223, 223},
      {"four Downs come round, over the group box",
       {down, down, down, down},
       {"clicked 221", "clicked 223", "clicked 224", "clicked 222"},
       0,
       222,
       222},
      {"Tab does not check", {tab}, {}, 0, 221, 0},
      {"arrows on OK stay in its group of one", {back, down, up}, {}, 0, DID_OK, 0},
      {"Space clicks the focused radio button", {space}, {"clicked 222"}, 0, 222, 222},
      {"Enter on a radio button presses OK", {down, enter}, {"clicked 221", "command 1"}, 1},
      {"Enter on OK", {back, enter}, {"command 1"}, 1},
      {"Space on OK", {back, space}, {"command 1"}, 1},
      {"Escape cancels", {esc}, {"command 2"}, DID_CANCEL},
      {"Escape after a click keeps the click",
       {down, esc},
       {"clicked 221", "command 2"},
       DID_CANCEL},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    g = {};
    USHORT focus = 0, checked = 0;
    // One key a step: each is dispatched before the next arrives, as a person types.
    for (const KeyEvent& k : c.keys) s.host.Then(c.what, [k](HeadlessHost& h) { h.Tap(k); });
    if (!c.result) {
      s.host.Then("look, then leave", [&](HeadlessHost& h) {
        focus = FocusId();
        checked = Checked(Active());
        h.Tap(esc);
      });
    }
    const ULONG result =
        WinDlgBox(HWND_DESKTOP, client, RecordingProc, NULLHANDLE, kCornerDlg, nullptr);
    std::vector<std::string> want = c.events;
    if (!c.result) want.push_back("command 2");
    EXPECT_EQ(g.events, want) << "got " << Joined(g.events) << ", want " << Joined(want);
    EXPECT_EQ(result, c.result ? c.result : ULONG{DID_CANCEL});
    if (!c.result) {
      EXPECT_EQ(focus, c.focus);
      EXPECT_EQ(checked, c.checked);
    }
    ASSERT_EQ(s.host.StepsLeft(), 0u);
  }
}

TEST_F(Dialogs, CloseFromTheWindowManagerIsACancel) {
  s.host.Then("close", [&](HeadlessHost& h) {
    h.RequestClose(pm::core::Ctx()->windows.Get(Active())->hostWindow);
  });
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, RecordingProc, NULLHANDLE, kAboutDlg, nullptr),
            ULONG{DID_CANCEL});
  EXPECT_EQ(g.events, (std::vector<std::string>{"command 2"}));
  EXPECT_EQ(s.host.StepsLeft(), 0u);
  // The owner carries on: nothing asked the program to end.
  WinPostMsg(client, WM_USER + 2, nullptr, nullptr);
  QMSG q;
  EXPECT_TRUE(WinGetMsg(s.hab, &q, NULLHANDLE, 0, 0));
  EXPECT_EQ(q.msg, ULONG{WM_USER + 2});
}

TEST_F(Dialogs, OwnerIsDisabledMeanwhileKeepsItsTicksAndIsActiveAfterwards) {
  WinSetFocus(HWND_DESKTOP, client);
  WinStartTimer(s.hab, client, 7, 100);
  bool disabled = false;
  s.host.Then("while up", [&](HeadlessHost&) {
    disabled = !WinIsWindowEnabled(frame);
    WinPostMsg(client, WM_USER + 1, nullptr, nullptr);
  });
  s.host.Pass(1000);
  s.host.Then("end", [](HeadlessHost& h) { h.Tap(Vk(VK_ENTER)); });
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, RecordingProc, NULLHANDLE, kCornerDlg, nullptr), 1u);
  EXPECT_TRUE(disabled);
  EXPECT_GE(g_ownerTicks, 9u);
  EXPECT_EQ(g_ownerPosts, 1u);
  EXPECT_TRUE(WinIsWindowEnabled(frame));
  EXPECT_EQ(Active(), frame);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
}

// A window over the whole screen comes and goes while the dialog is up, as the blank window
// does; afterwards the dialog is active again, its item has the focus back, and keys reach it.
TEST_F(Dialogs, AfterABlankingTheDialogHasTheKeysAgain) {
  s.host.Then("move the focus", [](HeadlessHost& h) { h.Tap(Vk(VK_TAB)); });
  s.host.Then("blank", [&](HeadlessHost&) { WinPostMsg(client, kBlank, nullptr, nullptr); });
  s.host.Then("unblank", [&](HeadlessHost&) {
    EXPECT_EQ(Active(), g_cover);
    EXPECT_EQ(WinQueryWindow(WinQueryFocus(HWND_DESKTOP), QW_PARENT), g_cover);
    WinPostMsg(client, kUnblank, nullptr, nullptr);
  });
  s.host.Then("keys again", [&](HeadlessHost& h) {
    EXPECT_EQ(IdOf(Active()), kCornerDlg);
    EXPECT_EQ(FocusId(), 221);
    h.Tap(Vk(VK_DOWN));
  });
  s.host.Then("leave", [](HeadlessHost& h) { h.Tap(Vk(VK_ESC)); });
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, RecordingProc, NULLHANDLE, kCornerDlg, nullptr),
            ULONG{DID_CANCEL});
  EXPECT_EQ(g.events, (std::vector<std::string>{"clicked 223", "command 2"}));

  // The same for a message box.
  s.host.Then("blank", [&](HeadlessHost&) { WinPostMsg(client, kBlank, nullptr, nullptr); });
  s.host.Then("unblank", [&](HeadlessHost&) { WinPostMsg(client, kUnblank, nullptr, nullptr); });
  s.host.Then("keys again", [&](HeadlessHost& h) {
    EXPECT_EQ(FocusId(), MBID_OK);
    h.Tap(Vk(VK_ENTER));
  });
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, client, "Text", "Caption", 0, MB_OKCANCEL), ULONG{MBID_OK});
  EXPECT_EQ(s.host.StepsLeft(), 0u);
  EXPECT_EQ(Active(), frame);
}

TEST_F(Dialogs, DismissedFromInitDlgItNeverShowsAndTheLoopDoesNotWait) {
  g.dismissInInit = true;
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, RecordingProc, NULLHANDLE, kCornerDlg, nullptr), 7u);
  EXPECT_FALSE(g.shown);
  EXPECT_TRUE(WinIsWindowEnabled(frame));
  EXPECT_EQ(Active(), frame);
}

TEST_F(Dialogs, ItemsByIdTheirNumbersAndTexts) {
  const HWND d =
      Create({Frame(WS_VISIBLE, FCF_TITLEBAR, 1),
              {.cls = 5, .text = "7", .style = WS_VISIBLE | SS_TEXT, .cx = 30, .cy = 8, .id = 10}});
  ASSERT_NE(d, NULLHANDLE);
  struct Case {
    const char* text;
    BOOL isSigned;
    BOOL ok;
    SHORT value;
  };
  const Case cases[] = {
      {"123", FALSE, TRUE, 123}, {" 42 ", TRUE, TRUE, 42},       {"-5", TRUE, TRUE, -5},
      {"-5", FALSE, FALSE, 0},   {"+7", TRUE, TRUE, 7},          {"65535", FALSE, TRUE, -1},
      {"32768", TRUE, FALSE, 0}, {"-32768", TRUE, TRUE, -32768}, {"70000", FALSE, FALSE, 0},
      {"4x", TRUE, FALSE, 0},    {"", TRUE, FALSE, 0},           {"-", TRUE, FALSE, 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WinSetDlgItemText(d, 10, c.text));
    SHORT v = 99;
    EXPECT_EQ(WinQueryDlgItemShort(d, 10, &v, c.isSigned), c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.value : 99) << c.text;
  }
  EXPECT_TRUE(WinSetDlgItemShort(d, 10, static_cast<USHORT>(-12), TRUE));
  char text[16];
  EXPECT_EQ(WinQueryDlgItemText(d, 10, sizeof text, text), 3u);
  EXPECT_STREQ(text, "-12");
  EXPECT_TRUE(WinSetDlgItemShort(d, 10, static_cast<USHORT>(-12), FALSE));
  EXPECT_EQ(WinQueryDlgItemTextLength(d, 10), 5);
  EXPECT_EQ(WinQueryDlgItemText(d, 10, 3, text), 2u);  // cut to the buffer, with its NUL
  EXPECT_STREQ(text, "65");
  EXPECT_FALSE(WinSetDlgItemText(d, 99, "x"));
  EXPECT_EQ(WinQueryDlgItemText(d, 99, sizeof text, text), 0u);
  EXPECT_STREQ(text, "");
  WinDestroyWindow(d);

  // The id is the whole 32-bit value: 221 + 65536 is no item of the Corner dialog.
  const HWND corner = WinLoadDlg(HWND_DESKTOP, client, RecordingProc, NULLHANDLE, kCornerDlg, 0);
  WinSendDlgItemMsg(corner, 221 + 65536, BM_SETCHECK, MPFROMSHORT(1), nullptr);
  EXPECT_EQ(Checked(corner), 0);
  WinSendDlgItemMsg(corner, 221, BM_SETCHECK, MPFROMSHORT(1), nullptr);
  EXPECT_EQ(Checked(corner), 221);
  WinDestroyWindow(corner);
}

// An item's control data is as long as the template holds it, and each control checks its own
// structure against that length: data too short for its structure, or a structure that says it
// is longer than the data, is an item that cannot be made, and so no dialog.
TEST_F(Dialogs, ControlDataIsCheckedAgainstTheLengthTheTemplateHolds) {
  const struct {
    const char* what;
    uint16_t cls;
    std::vector<uint8_t> data;
    bool made;
  } cases[] = {
      {"menu: an empty level", 4, {10, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
      {"menu: a level of 64 bytes in 10", 4, {64, 0, 0, 0, 0, 0, 0, 0, 1, 0}, false},
      {"menu: no room for its length", 4, {10, 0}, false},
      {"slider: SLDCDATA", 0x26, {12, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}, true},
      {"slider: SLDCDATA of 12 bytes in 4", 0x26, {12, 0, 0, 0}, false},
      {"slider: a size below SLDCDATA's", 0x26, {4, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}, false},
      {"slider: no room for its size", 0x26, {12, 0}, false},
      {"frame: FRAMECDATA", 1, {12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
      {"frame: FRAMECDATA of 12 bytes in 4", 1, {12, 0, 0, 0}, false},
      {"frame: a size below FRAMECDATA's", 1, {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
  };
  const size_t before = s.host.Windows().size();
  for (const auto& c : cases) {
    const HWND d = Create({Frame(WS_VISIBLE, FCF_TITLEBAR, 1),
                           {.cls = c.cls,
                            .style = WS_VISIBLE,
                            .x = 5,
                            .y = 5,
                            .cx = 60,
                            .cy = 20,
                            .id = 20,
                            .ctlData = c.data}});
    EXPECT_EQ(d != NULLHANDLE, c.made) << c.what;
    if (d) {
      EXPECT_NE(WinWindowFromID(d, 20), NULLHANDLE) << c.what;
      WinDestroyWindow(d);
    }
    EXPECT_EQ(s.host.Windows().size(), before) << c.what;
  }
}

// Sizes and positions far beyond the screen are kept to what a host can represent, for the
// frame and its items alike, and the headless host's memory stays bounded.
TEST_F(Dialogs, AHugeTemplateIsKeptToWhatTheHostCanRepresent) {
  constexpr LONG kLimit = pm::host::kCoordLimit;
  dlgtest::Item frameItem = Frame(WS_VISIBLE, FCF_TITLEBAR, 1, -30000, 30000);
  frameItem.cx = frameItem.cy = 30000;
  const HWND d = Create({frameItem,
                         {.cls = 3,
                          .text = "B",
                          .style = WS_VISIBLE,
                          .x = 30000,
                          .y = -30000,
                          .cx = 30000,
                          .cy = 30000,
                          .id = 20}});
  ASSERT_NE(d, NULLHANDLE);
  for (HWND h : {d, WinWindowFromID(d, 20)}) {
    const Pos p = PosOf(h);
    EXPECT_GE(p.x, -kLimit);
    EXPECT_GE(p.y, -kLimit);
    EXPECT_LE(p.x + p.cx, kLimit);
    EXPECT_LE(p.y + p.cy, kLimit);
    EXPECT_GT(p.cx, 0);
  }
  const auto* hw = HostOf(d);
  ASSERT_NE(hw, nullptr);
  EXPECT_LE(hw->outer.cx, 2 * kLimit);
  EXPECT_LE(hw->content.cx(), pm::host::headless::kMaxRasterSide);
  EXPECT_LE(hw->content.cy(), pm::host::headless::kMaxRasterSide);
  WinDestroyWindow(d);
}

TEST_F(Dialogs, ATemplateThatCannotBeMadeLeavesNothingBehind) {
  const size_t before = s.host.Windows().size();
  // An item of a class nobody registered: the frame made so far goes again.
  EXPECT_EQ(Create({Frame(WS_VISIBLE, FCF_TITLEBAR, 2),
                    Button(11, WS_TABSTOP, 5),
                    {.className = "NoSuchClass", .text = "x", .style = WS_VISIBLE, .id = 12}}),
            NULLHANDLE);
  // A children count beyond the template, and a first item that is no frame.
  EXPECT_EQ(Create({Frame(WS_VISIBLE, FCF_TITLEBAR, 3), Button(11, 0, 5)}), NULLHANDLE);
  EXPECT_EQ(Create({Button(11, 0, 5)}), NULLHANDLE);
  EXPECT_EQ(s.host.Windows().size(), before);
  EXPECT_EQ(Active(), frame);
  // No such template: an error at once, the owner as it was.
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, RecordingProc, NULLHANDLE, 999, nullptr),
            ULONG{DID_ERROR});
  EXPECT_TRUE(WinIsWindowEnabled(frame));
}

}  // namespace
