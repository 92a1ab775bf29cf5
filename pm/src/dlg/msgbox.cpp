// SPDX-License-Identifier: MIT
// WinMessageBox: builds a dialog-bordered frame with the style's icon (painted by the frame),
// the text in a word-breaking static and a row of push buttons, centres it over its owner,
// and runs the modal loop until a button, Enter, Escape or a close request ends it.
//
// Sizes are in pixels from the system font: the text wraps at about 60 average characters and
// the box grows in height to hold it.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dlg.h"
#include "icons.h"
#include "kit/kit.h"

namespace pm::dlg {
namespace {

using kit::Box;

constexpr int32_t kMargin = 12;
constexpr int32_t kIconGap = 12;
constexpr int32_t kTextColumns = 60;
constexpr int32_t kButtonGap = 8;
constexpr int32_t kTextToButtons = 14;
constexpr int32_t kMinButtonWidth = 80;
constexpr int32_t kMinClientWidth = 180;
constexpr ULONG kTextId = 0xFFFF;

struct ButtonSpec {
  std::string_view text;
  ULONG id;
};

// The buttons of MB_OK ... MB_ENTER, left to right.
std::vector<ButtonSpec> ButtonsOf(ULONG style) {
  switch (style & 0x000F) {
    case MB_OKCANCEL:
      return {{"OK", MBID_OK}, {"Cancel", MBID_CANCEL}};
    case MB_RETRYCANCEL:
      return {{"Retry", MBID_RETRY}, {"Cancel", MBID_CANCEL}};
    case MB_ABORTRETRYIGNORE:
      return {{"Abort", MBID_ABORT}, {"Retry", MBID_RETRY}, {"Ignore", MBID_IGNORE}};
    case MB_YESNO:
      return {{"Yes", MBID_YES}, {"No", MBID_NO}};
    case MB_YESNOCANCEL:
      return {{"Yes", MBID_YES}, {"No", MBID_NO}, {"Cancel", MBID_CANCEL}};
    case MB_CANCEL:
      return {{"Cancel", MBID_CANCEL}};
    case MB_ENTER:
      return {{"Enter", MBID_ENTER}};
    default:
      return {{"OK", MBID_OK}};
  }
}

// What Escape and a close request answer: Cancel when there is one, the only button when
// there is one, else nothing (a Yes/No question must be answered).
std::optional<ULONG> EscapeResult(ULONG style) {
  const auto buttons = ButtonsOf(style);
  for (const ButtonSpec& b : buttons)
    if (b.id == MBID_CANCEL) return MBID_CANCEL;
  if (buttons.size() == 1) return buttons.front().id;
  return std::nullopt;
}

struct Layout {
  LONG cx = 0;  // the client's size
  LONG cy = 0;
  POINTL icon{};  // lower-left, client coordinates
  Box text;
  std::vector<Box> buttons;
};

// What the box frame keeps in its window words.
struct BoxState : FrameRecord {
  static constexpr Kind kKind = Kind::MessageBox;
  BoxState() : FrameRecord(kKind) {}
  ULONG style = 0;
};

BoxState* StateOf(HWND hwnd) { return RecordAs<BoxState>(hwnd); }

Layout ComputeLayout(std::string_view text, std::string_view caption, ULONG style) {
  const kit::FontInfo font = kit::Metrics(NULLHANDLE);
  const int32_t lineH = font.height;
  const bool icon = (style & 0x00F0) != 0;
  const int32_t iconSide = icon ? kIconSize : 0;

  // The text as wide as its longest line, up to the wrapping width.
  const int32_t natural = kit::NaturalWidth(NULLHANDLE, text);
  const int32_t textW = std::max(1, std::min(natural, kTextColumns * font.avgCharWidth));
  const int32_t textH = std::max(lineH, kit::WrappedHeight(NULLHANDLE, text, textW));

  const auto specs = ButtonsOf(style);
  const int32_t buttonH = lineH + 12;
  std::vector<int32_t> widths;
  int32_t row = 0;
  for (const ButtonSpec& b : specs) {
    widths.push_back(std::max(kMinButtonWidth, kit::TextWidth(NULLHANDLE, b.text) + 24));
    row += widths.back();
  }
  row += kButtonGap * static_cast<int32_t>(specs.size() - 1);

  const int32_t textX = kMargin + (icon ? iconSide + kIconGap : 0);
  const int32_t captionW = kit::TextWidth(NULLHANDLE, caption) + 2 * kMargin;
  const int32_t cx =
      std::max({textX + textW + kMargin + 4, row + 2 * kMargin, captionW, kMinClientWidth});
  const int32_t bodyH = std::max(iconSide, textH);
  const int32_t cy = kMargin + bodyH + kTextToButtons + buttonH + 10;

  Layout l;
  l.cx = cx;
  l.cy = cy;
  const int32_t bodyTop = cy - kMargin;
  l.icon = {kMargin, bodyTop - iconSide};
  // A short text sits level with the middle of the icon; a long one starts at its top.
  const int32_t textTop = bodyTop - std::max(0, (iconSide - textH) / 2);
  l.text = {textX, textTop - textH, textW + 4, textH};
  int32_t x = (cx - row) / 2;
  for (int32_t w : widths) {
    l.buttons.push_back({x, 10, w, buttonH});
    x += w + kButtonGap;
  }
  return l;
}

// The box's push buttons, in the order they were made (bottom of the z-order first).
std::vector<HWND> Buttons(HWND box) {
  std::vector<HWND> out;
  for (HWND h = WinQueryWindow(box, QW_BOTTOM); h; h = WinQueryWindow(h, QW_PREV)) {
    const ULONG code = LONGFROMMR(WinSendMsg(h, WM_QUERYDLGCODE, nullptr, nullptr));
    if (code & DLGC_PUSHBUTTON) out.push_back(h);
  }
  return out;
}

bool IsDefault(HWND button) {
  return LONGFROMMR(WinSendMsg(button, WM_QUERYDLGCODE, nullptr, nullptr)) & DLGC_DEFAULT;
}

ULONG IdOf(HWND hwnd) { return WinQueryWindowUShort(hwnd, QWS_ID); }

// Enter presses the focused push button, else the default one.
ULONG EnterResult(HWND box) {
  const auto buttons = Buttons(box);
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  for (HWND h : buttons)
    if (h == focus) return IdOf(h);
  for (HWND h : buttons)
    if (IsDefault(h)) return IdOf(h);
  return buttons.empty() ? MBID_ERROR : IdOf(buttons.front());
}

void MoveFocus(HWND box, int step) {
  const auto buttons = Buttons(box);
  if (buttons.empty()) return;
  auto it = std::find(buttons.begin(), buttons.end(), WinQueryFocus(HWND_DESKTOP));
  const auto n = static_cast<int>(buttons.size());
  const int at = it == buttons.end() ? 0 : static_cast<int>(it - buttons.begin());
  WinSetFocus(HWND_DESKTOP, buttons[static_cast<size_t>(((at + step) % n + n) % n)]);
}

MRESULT OnChar(HWND hwnd, const BoxState& state, MPARAM mp1, MPARAM mp2) {
  const USHORT fs = SHORT1FROMMP(mp1);
  if ((fs & KC_KEYUP) || !(fs & KC_VIRTUALKEY)) return MRFROMLONG(FALSE);
  switch (SHORT2FROMMP(mp2)) {
    case VK_ENTER:
    case VK_NEWLINE:
      WinDismissDlg(hwnd, EnterResult(hwnd));
      return MRFROMLONG(TRUE);
    case VK_ESC:
      if (const auto r = EscapeResult(state.style)) WinDismissDlg(hwnd, *r);
      return MRFROMLONG(TRUE);
    case VK_TAB:
    case VK_RIGHT:
    case VK_DOWN:
      MoveFocus(hwnd, 1);
      return MRFROMLONG(TRUE);
    case VK_BACKTAB:
    case VK_LEFT:
    case VK_UP:
      MoveFocus(hwnd, -1);
      return MRFROMLONG(TRUE);
    default:
      return MRFROMLONG(FALSE);
  }
}

// The frame's insets: how far its client area lies inside its edges.
RECTL Insets(HWND frame) {
  constexpr LONG kLarge = 1 << 16;  // any frame larger than its decorations
  RECTL r{0, 0, kLarge, kLarge};
  WinCalcFrameRect(frame, &r, TRUE);
  return {r.xLeft, r.yBottom, kLarge - r.xRight, kLarge - r.yTop};
}

void Paint(HWND hwnd, const BoxState& state) {
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  const Box bounds = kit::Bounds(hwnd);
  kit::Fill(hps, bounds, CLR_PALEGRAY);
  const IconImage icon = MessageIcon(state.style);
  if (!icon.pixels.empty()) {
    const RECTL in = Insets(hwnd);
    const POINTL at{in.xLeft + kMargin, bounds.cy - in.yTop - kMargin - kIconSize};
    kit::Picture(hps, at, icon.View());
  }
  WinEndPaint(hps);
}

MRESULT EXPENTRY MessageBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  BoxState* state = StateOf(hwnd);
  if (!state) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_COMMAND:
      WinDismissDlg(hwnd, SHORT1FROMMP(mp1));
      return nullptr;
    case WM_CHAR:
      return OnChar(hwnd, *state, mp1, mp2);
    case WM_CLOSE:
      if (const auto r = EscapeResult(state->style)) WinDismissDlg(hwnd, *r);
      return nullptr;
    case WM_PAINT:
      Paint(hwnd, *state);
      return nullptr;
    case WM_DESTROY: {
      const PFNWP frameProc = state->frameProc;
      FreeRecord(hwnd);
      return frameProc(hwnd, msg, mp1, mp2);
    }
    default:
      return state->frameProc(hwnd, msg, mp1, mp2);
  }
}

// Centred over the owner's frame when it is shown and not minimised, else over the screen;
// kept on the screen.
Box Centred(HWND ownerFrame, LONG cx, LONG cy) {
  RECTL screen{};
  WinQueryWindowRect(HWND_DESKTOP, &screen);
  Box ref = kit::BoxOf(screen);
  SWP pos;
  if (ownerFrame && WinIsWindowVisible(ownerFrame) && WinQueryWindowPos(ownerFrame, &pos) &&
      !(pos.fl & SWP_MINIMIZE)) {
    ref = {pos.x, pos.y, pos.cx, pos.cy};
  }
  auto place = [](LONG start, LONG room, LONG size, LONG limit) {
    const LONG v = start + (room - size) / 2;
    return std::clamp(v, LONG{0}, std::max(LONG{0}, limit - size));
  };
  return {place(ref.x, ref.cx, cx, screen.xRight), place(ref.y, ref.cy, cy, screen.yTop), cx, cy};
}

// Creates the box, hidden; NULLHANDLE when it cannot.
HWND CreateBox(HWND owner, HWND ownerFrame, std::string_view text, std::string_view caption,
               ULONG id, ULONG style) {
  FRAMECDATA fcd{sizeof(FRAMECDATA), FCF_TITLEBAR | FCF_DLGBORDER, 0, 0};
  if (style & MB_MOVEABLE) fcd.flCreateFlags |= FCF_SYSMENU;
  const std::string captionText(caption);
  const HWND box =
      WinCreateWindow(HWND_DESKTOP, WC_FRAME, captionText.c_str(), WS_CLIPSIBLINGS | WS_SAVEBITS, 0,
                      0, 0, 0, owner, HWND_TOP, id, &fcd, nullptr);
  if (!box) return NULLHANDLE;
  BoxState* state = NewRecord<BoxState>(box);
  if (!state) {
    WinDestroyWindow(box);
    return NULLHANDLE;
  }
  state->style = style;
  state->frameProc = WinSubclassWindow(box, MessageBoxProc);

  const Layout l = ComputeLayout(text, caption, style);
  const RECTL in = Insets(box);
  const Box outer = Centred(ownerFrame, l.cx + in.xLeft + in.xRight, l.cy + in.yTop + in.yBottom);
  WinSetWindowPos(box, NULLHANDLE, outer.x, outer.y, outer.cx, outer.cy, SWP_MOVE | SWP_SIZE);

  const std::string body(text);
  if (!WinCreateWindow(box, WC_STATIC, body.c_str(),
                       WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK, in.xLeft + l.text.x,
                       in.yBottom + l.text.y, l.text.cx, l.text.cy, box, HWND_TOP, kTextId, nullptr,
                       nullptr)) {
    WinDestroyWindow(box);
    return NULLHANDLE;
  }
  const auto specs = ButtonsOf(style);
  const size_t defIndex = std::min<size_t>((style >> 8) & 0x3, specs.size() - 1);
  for (size_t i = 0; i < specs.size(); ++i) {
    const Box& r = l.buttons[i];
    const std::string label(specs[i].text);
    ULONG bs = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (i == 0 ? WS_GROUP : 0);
    if (i == defIndex) bs |= BS_DEFAULT;
    if (!WinCreateWindow(box, WC_BUTTON, label.c_str(), bs, in.xLeft + r.x, in.yBottom + r.y, r.cx,
                         r.cy, box, HWND_TOP, specs[i].id, nullptr, nullptr)) {
      WinDestroyWindow(box);
      return NULLHANDLE;
    }
  }
  return box;
}

HWND DefaultButton(HWND box) {
  for (HWND h : Buttons(box))
    if (IsDefault(h)) return h;
  return NULLHANDLE;
}

}  // namespace
}  // namespace pm::dlg

using namespace pm::dlg;

ULONG WinMessageBox(HWND, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                    ULONG flStyle) {
  // The box is always a top-level window; a parent other than the desktop is taken as such.
  const HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
  if (!hab) return MBID_ERROR;
  const HWND owner =
      WinIsWindow(hab, hwndOwner) && hwndOwner != HWND_DESKTOP ? hwndOwner : NULLHANDLE;
  const HWND ownerFrame = TopLevelOf(owner);
  const HWND prevActive = WinQueryActiveWindow(HWND_DESKTOP);
  const HWND prevFocus = WinQueryFocus(HWND_DESKTOP);

  const HWND box = CreateBox(owner, ownerFrame, pszText ? pszText : "",
                             pszCaption ? pszCaption : "", idWindow, flStyle);
  if (!box) return MBID_ERROR;
  WinShowWindow(box, TRUE);
  WinSetActiveWindow(HWND_DESKTOP, box);
  if (const HWND def = DefaultButton(box)) WinSetFocus(HWND_DESKTOP, def);
  const ULONG result = WinProcessDlg(box);
  WinDestroyWindow(box);
  // Back to where the user was, if it is still there.
  if (WinIsWindow(hab, prevActive)) WinSetActiveWindow(HWND_DESKTOP, prevActive);
  if (WinIsWindow(hab, prevFocus)) WinSetFocus(HWND_DESKTOP, prevFocus);
  return result == DID_ERROR ? MBID_ERROR : result;
}
