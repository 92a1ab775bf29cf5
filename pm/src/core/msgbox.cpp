// WinMessageBox: builds a dialog-bordered frame with the style's icon (painted by the frame),
// the text in a word-breaking static and a row of push buttons, centres it over its owner,
// and runs the modal loop until a button, Enter, Escape or a close request ends it.
//
// Sizes are in pixels from the system font: the text wraps at about 60 average characters and
// the box grows in height to hold it.
#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "core/internal.h"
#include "core/modal.h"
#include "ctl/draw.h"
#include "ctl/icons.h"
#include "gpi/draw_text.h"
#include "gpi/text.h"
#include "pm/pm.h"

namespace pm::core {
namespace {

// A message box is an ordinary frame whose window procedure is swapped and whose control bytes are
// overwritten with the style, so key, close and paint handling can work out the buttons, the
// Escape answer and the icon from the window alone. CreateBox measures first, sizes the still
// hidden frame and then adds the children. Input reaches MessageBoxProc, which records an answer
// through DismissModal; RunModal, waiting inside WinMessageBox, then returns it. The owner stays
// disabled until the box is destroyed, and only after that are activation and focus put back.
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
  // Only the low four bits choose the set. Values not listed fall back to a lone OK, so the list
  // is never empty; callers rely on that when they subtract one from its size.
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
  // MB_YESNOCANCEL gives MBID_CANCEL and a lone OK gives MBID_OK, while MB_YESNO and
  // MB_ABORTRETRYIGNORE give no value.
  for (const ButtonSpec& b : buttons)
    if (b.id == MBID_CANCEL) return MBID_CANCEL;
  if (buttons.size() == 1) return buttons.front().id;
  return std::nullopt;
}

// Measured in client coordinates with y growing upwards; CreateBox adds the frame's insets to get
// window coordinates. The buttons stand in the order of ButtonsOf, so one index serves both lists.
struct Layout {
  host::Size client;
  host::Point icon;  // lower-left, client coordinates
  host::Rect text;
  std::vector<host::Rect> buttons;
};

// Measures the text and the button row separately, takes the widest need as the client width, then
// places everything: the text down from the top, the buttons up from the bottom.
Layout ComputeLayout(std::string_view text, std::string_view caption, ULONG style) {
  const gpi::Font& font = gpi::SystemFont();
  const int32_t lineH = font.metrics.maxBaselineExt;
  const bool icon = (style & 0x00F0) != 0;
  const int32_t iconSide = icon ? ctl::kIconSize : 0;

  // The text as wide as its longest line, up to the wrapping width.
  const int32_t natural = gpi::LayoutText(font, text, {0, 0, 1 << 20, 1 << 20}, 0).extent.cx;
  // With an average character of 7 pixels the cap is 420. The lower bound of 1 keeps the wrapping
  // width positive for an empty text.
  const int32_t textW = std::max(1, std::min(natural, kTextColumns * font.metrics.avgCharWidth));
  // An empty text still takes the height of one line.
  const int32_t textH = std::max(lineH, gpi::WrappedTextHeight(font, text, textW));

  const auto specs = ButtonsOf(style);
  const int32_t buttonH = lineH + 12;
  std::vector<int32_t> widths;
  int32_t row = 0;
  for (const ButtonSpec& b : specs) {
    // Each button fits its own label, so the widths may differ; they are kept for the placing
    // below.
    widths.push_back(std::max(kMinButtonWidth, gpi::TextWidth(font, b.text) + 24));
    row += widths.back();
  }
  row += kButtonGap * static_cast<int32_t>(specs.size() - 1);

  const int32_t textX = kMargin + (icon ? iconSide + kIconGap : 0);
  const int32_t captionW = gpi::TextWidth(font, caption) + 2 * kMargin;
  // The widest of the text column, the button row, the caption and the fixed minimum wins.
  const int32_t cx =
      std::max({textX + textW + kMargin + 4, row + 2 * kMargin, captionW, kMinClientWidth});
  const int32_t bodyH = std::max(iconSide, textH);
  // For a one-line text without an icon and lineH 16 this is 12 + 16 + 14 + 28 + 10 = 80. The
  // text's bottom is then at 52 and the buttons' top at 38, which leaves the gap of 14.
  const int32_t cy = kMargin + bodyH + kTextToButtons + buttonH + 10;

  Layout l;
  l.client = {cx, cy};
  const int32_t bodyTop = cy - kMargin;
  l.icon = {kMargin, bodyTop - iconSide};
  // A short text sits level with the middle of the icon; a long one starts at its top.
  const int32_t textTop = bodyTop - std::max(0, (iconSide - textH) / 2);
  // The rectangle is 4 pixels wider than the width used for wrapping; cx counts the same 4.
  l.text = {textX, textTop - textH, textW + 4, textH};
  // The row is centred as a whole: a single 80-pixel button in a 180-pixel client starts at 50.
  int32_t x = (cx - row) / 2;
  for (int32_t w : widths) {
    l.buttons.push_back({x, 10, w, buttonH});
    x += w + kButtonGap;
  }
  return l;
}

// The box frame keeps its style in its control bytes, for the procedure below.
ULONG StyleOf(const Window& w) {
  // Puts the style together from the bytes CreateBox stored, lowest first; bytes that are missing
  // count as zero.
  ULONG s = 0;
  for (size_t i = 0; i < 4 && i < w.ctlData.size(); ++i) s |= ULONG{w.ctlData[i]} << (8 * i);
  return s;
}

// Picks the buttons out of the box's children by class index, in child-list order, which is also
// the order MoveFocus steps through. Each returned handle was just looked up, so callers use it
// without a null check as long as no window is destroyed in between.
std::vector<HWND> Buttons(Context& c, const Window& box) {
  std::vector<HWND> out;
  for (HWND h : box.children) {
    const Window* k = c.windows.Get(h);
    if (k && k->cls && k->cls->index == 0x0003) out.push_back(h);
  }
  return out;
}

// Enter presses the focused push button, else the default one.
ULONG EnterResult(Context& c, const Window& box) {
  const auto buttons = Buttons(c, box);
  for (HWND h : buttons)
    if (h == c.focus) return c.windows.Get(h)->id;
  for (HWND h : buttons)
    if (c.windows.Get(h)->style & BS_DEFAULT) return c.windows.Get(h)->id;
  // With neither a focused nor a default button, the first one answers.
  return buttons.empty() ? MBID_ERROR : c.windows.Get(buttons.front())->id;
}

void MoveFocus(Context& c, const Window& box, int step) {
  const auto buttons = Buttons(c, box);
  if (buttons.empty()) return;
  auto it = std::find(buttons.begin(), buttons.end(), c.focus);
  const auto n = static_cast<int>(buttons.size());
  const int at = it == buttons.end() ? 0 : static_cast<int>(it - buttons.begin());
  // Adding n before the second remainder keeps the index from going negative: from button 0 of 3,
  // a step of -1 gives (-1 + 3) % 3 = 2, the last one.
  WinSetFocus(HWND_DESKTOP, buttons[static_cast<size_t>(((at + step) % n + n) % n)]);
}

MRESULT OnChar(Context& c, HWND hwnd, MPARAM mp1, MPARAM mp2) {
  const USHORT fs = SHORT1FROMMP(mp1);
  const Window* box = c.windows.Get(hwnd);
  // Only presses of virtual keys count; releases and plain characters are reported as not handled.
  if (!box || (fs & KC_KEYUP) || !(fs & KC_VIRTUALKEY)) return MRFROMLONG(FALSE);
  switch (SHORT2FROMMP(mp2)) {
    case VK_ENTER:
    case VK_NEWLINE:
      DismissModal(hwnd, EnterResult(c, *box));
      return MRFROMLONG(TRUE);
    case VK_ESC:
      // Without an Escape answer the key is still reported as handled, and the box stays up.
      if (const auto r = EscapeResult(StyleOf(*box))) DismissModal(hwnd, *r);
      return MRFROMLONG(TRUE);
    case VK_TAB:
    case VK_RIGHT:
    case VK_DOWN:
      MoveFocus(c, *box, 1);
      return MRFROMLONG(TRUE);
    case VK_BACKTAB:
    case VK_LEFT:
    case VK_UP:
      MoveFocus(c, *box, -1);
      return MRFROMLONG(TRUE);
    default:
      return MRFROMLONG(FALSE);
  }
}

void Paint(Context& c, HWND hwnd) {
  Window* w = c.windows.Get(hwnd);
  if (!w) return;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  // Fills the whole window, but the space is clipped to the invalid region, so only that part is
  // painted.
  ctl::Fill(hps, Bounds(*w), CLR_PALEGRAY);
  const ctl::IconImage icon = ctl::MessageIcon(StyleOf(*w));
  if (!icon.pixels.empty()) {
    // The same place ComputeLayout reserves, moved into window coordinates by adding the insets.
    const host::Point at{w->insets.left + kMargin,
                         w->rect.cy - w->insets.top - kMargin - ctl::kIconSize};
    ctl::Picture(hps, at, icon.View());
  }
  WinEndPaint(hps);
}

// Handles four messages itself and leaves the rest to the ordinary frame procedure.
MRESULT MessageBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Context* c = Ctx();
  if (!c) return nullptr;
  switch (msg) {
    case WM_COMMAND:
      // The button's id is the answer. A second command changes nothing, because DismissModal
      // refuses a loop that is already dismissed.
      DismissModal(hwnd, SHORT1FROMMP(mp1));
      return nullptr;
    case WM_CHAR:
      return OnChar(*c, hwnd, mp1, mp2);
    case WM_CLOSE:
      if (const Window* w = c->windows.Get(hwnd)) {
        // A close is not passed on to FrameWndProc: it either becomes an answer or is dropped.
        if (const auto r = EscapeResult(StyleOf(*w))) DismissModal(hwnd, *r);
      }
      return nullptr;
    case WM_PAINT:
      Paint(*c, hwnd);
      return nullptr;
    default:
      return FrameWndProc(hwnd, msg, mp1, mp2);
  }
}

// Centres over the owner when it can be seen, else over the screen, and keeps the box on the
// screen.
host::Rect Centred(Context& c, HWND ownerFrame, host::Size outer) {
  const host::Size screen = c.host.ScreenSize();
  host::Rect ref{0, 0, screen.cx, screen.cy};
  if (const Window* o = c.windows.Get(ownerFrame);
      o && IsShowing(c, *o) && o->state != FrameState::Minimized) {
    ref = o->rect;
  }
  auto place = [](int32_t start, int32_t room, int32_t size, int32_t limit) {
    const int32_t v = start + (room - size) / 2;
    // On a 1024-wide screen, an owner at 900 with width 100 and a box of 200 give 850, pulled back
    // to 824. For a box larger than the screen the inner max makes the upper limit 0, since
    // std::clamp needs its limits in order.
    return std::clamp(v, 0, std::max(0, limit - size));
  };
  return {place(ref.x, ref.cx, outer.cx, screen.cx), place(ref.y, ref.cy, outer.cy, screen.cy),
          outer.cx, outer.cy};
}

// Creates the box, hidden; NULLHANDLE when it cannot.
HWND CreateBox(Context& c, HWND owner, HWND ownerFrame, std::string_view text,
               std::string_view caption, ULONG id, ULONG style) {
  FRAMECDATA fcd{sizeof(FRAMECDATA), FCF_TITLEBAR | FCF_DLGBORDER, 0, 0};
  if (style & MB_MOVEABLE) fcd.flCreateFlags |= FCF_SYSMENU;
  const std::string captionText(caption);
  // Created with no size, because the frame's insets must be known before the outer size can be
  // worked out.
  const HWND box =
      WinCreateWindow(HWND_DESKTOP, WC_FRAME, captionText.c_str(), WS_CLIPSIBLINGS | WS_SAVEBITS, 0,
                      0, 0, 0, owner, HWND_TOP, id, &fcd, nullptr);
  Window* w = c.windows.Get(box);
  if (!w) return NULLHANDLE;
  // Swapped only after creation, so the creation messages still went to the frame class's own
  // procedure.
  w->proc = MessageBoxProc;
  w->ctlData = {static_cast<uint8_t>(style), static_cast<uint8_t>(style >> 8),
                static_cast<uint8_t>(style >> 16), static_cast<uint8_t>(style >> 24)};

  const Layout l = ComputeLayout(text, caption, style);
  // A copy, so the child placement below does not depend on the window pointer staying valid.
  const host::Insets in = w->insets;
  const host::Rect outer =
      Centred(c, ownerFrame, {l.client.cx + in.left + in.right, l.client.cy + in.top + in.bottom});
  WinSetWindowPos(box, NULLHANDLE, outer.x, outer.y, outer.cx, outer.cy, SWP_MOVE | SWP_SIZE);

  const std::string body(text);
  if (!WinCreateWindow(box, WC_STATIC, body.c_str(),
                       WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK, in.left + l.text.x,
                       in.bottom + l.text.y, l.text.cx, l.text.cy, box, HWND_TOP, kTextId, nullptr,
                       nullptr)) {
    WinDestroyWindow(box);
    return NULLHANDLE;
  }
  const auto specs = ButtonsOf(style);
  // Bits 8 and 9 hold the default button's index, cut to the last button: 0x0200 on a Yes/No box
  // selects index 1, No.
  const size_t defIndex = std::min<size_t>((style >> 8) & 0x3, specs.size() - 1);
  for (size_t i = 0; i < specs.size(); ++i) {
    const host::Rect& r = l.buttons[i];
    // The window call takes a zero-terminated string, which a string_view does not promise.
    const std::string label(specs[i].text);
    ULONG bs = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (i == 0 ? WS_GROUP : 0);
    if (i == defIndex) bs |= BS_DEFAULT;
    if (!WinCreateWindow(box, WC_BUTTON, label.c_str(), bs, in.left + r.x, in.bottom + r.y, r.cx,
                         r.cy, box, HWND_TOP, specs[i].id, nullptr, nullptr)) {
      // A box with a button missing is never shown; destroying the frame takes the children made
      // so far with it.
      WinDestroyWindow(box);
      return NULLHANDLE;
    }
  }
  return box;
}

HWND DefaultButton(Context& c, HWND box) {
  const Window* w = c.windows.Get(box);
  if (!w) return NULLHANDLE;
  for (HWND h : Buttons(c, *w))
    if (c.windows.Get(h)->style & BS_DEFAULT) return h;
  return NULLHANDLE;
}

}  // namespace
}  // namespace pm::core

using namespace pm::core;

ULONG WinMessageBox(HWND, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                    ULONG flStyle) {
  // The box is always a top-level window; a parent other than the desktop is taken as such.
  Context* c = Ctx();
  // Without a message queue the modal loop could not retrieve anything.
  if (!c || !c->hmq) return MBID_ERROR;
  const HWND owner = c->windows.Get(hwndOwner) ? hwndOwner : NULLHANDLE;
  // The owner may be a child window; its top-level window is the one to disable and to centre
  // over.
  Window* ownerTop = c->TopLevelOf(c->windows.Get(owner));
  const HWND ownerFrame = ownerTop ? ownerTop->self : NULLHANDLE;
  // Saved before the box takes both.
  const HWND prevActive = c->activeFrame;
  const HWND prevFocus = c->focus;

  ULONG result = MBID_ERROR;
  {
    // Declared before the box exists and released after it is destroyed, so the owner is enabled
    // again by the time it is activated below. The early return enables it too.
    OwnerDisabled disabled(*c, ownerFrame);
    const HWND box = CreateBox(*c, owner, ownerFrame, pszText ? pszText : "",
                               pszCaption ? pszCaption : "", idWindow, flStyle);
    if (!box) return MBID_ERROR;
    // Shown only now, with its size set and all its children in place.
    WinShowWindow(box, TRUE);
    WinSetActiveWindow(HWND_DESKTOP, box);
    if (const HWND def = DefaultButton(*c, box)) WinSetFocus(HWND_DESKTOP, def);
    RecheckPointer(*c);
    // MBID_ERROR also comes back when the box is destroyed from elsewhere or the program is
    // quitting.
    result = RunModal(*c, box, MBID_ERROR);
    WinDestroyWindow(box);
  }
  // Back to where the user was, if it is still there.
  if (c->windows.Get(prevActive)) WinSetActiveWindow(HWND_DESKTOP, prevActive);
  // Comes after the activation, so the very window that had the focus gets it back, not just its
  // frame.
  if (c->windows.Get(prevFocus)) WinSetFocus(HWND_DESKTOP, prevFocus);
  return result;
}
