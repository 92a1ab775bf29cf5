// SPDX-License-Identifier: MIT
// WC_STATIC: text (SS_TEXT, with the DT_ alignment and word-break flags in its style), group
// boxes (SS_GROUPBOX: an etched frame with the text in its top edge), icons and bitmaps
// (SS_ICON, SS_BITMAP: a resource named by the text, "#id" or 0xFF and a 16-bit id). The
// background is the dialog background, the text black.
#include <algorithm>
#include <string>
#include <string_view>

#include "controls.h"
#include "kit/kit.h"
#include "static_image.h"

namespace pm::ctl {
namespace {

using namespace pm::kit;

constexpr ULONG kKindMask = 0x003F;  // SS_* kinds; SS_AUTOSIZE (0x40) and the DT_ flags apart
constexpr ULONG kTextFlags =
    DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_MNEMONIC | DT_WORDBREAK;

std::string TextOf(HWND hwnd) {
  const LONG length = WinQueryWindowTextLength(hwnd);
  std::string text(static_cast<size_t>(length), '\0');
  if (length > 0) WinQueryWindowText(hwnd, length + 1, text.data());
  return text;
}

LONG TextColour(HWND hwnd) { return IsEnabledTree(hwnd) ? CLR_BLACK : CLR_DARKGRAY; }

void PaintText(HPS hps, HWND hwnd, ULONG style) {
  const Box b = Bounds(hwnd);
  Fill(hps, b, CLR_PALEGRAY);
  DrawText(hps, TextOf(hwnd), b.Rectl(), TextColour(hwnd), CLR_PALEGRAY, style & kTextFlags);
}

// The frame runs through the middle of the text's line; the group's controls lie inside and
// are siblings, so the inside is left as it is.
void PaintGroupBox(HPS hps, HWND hwnd) {
  const Box b = Bounds(hwnd);
  const std::string text = TextOf(hwnd);
  const LONG lineH = Metrics(hwnd).height;
  const LONG top = b.cy - lineH / 2;  // the frame's upper row (exclusive)
  const Box frame{0, 0, b.cx, top};
  Outline(hps, {frame.x + 1, frame.y, frame.cx - 1, frame.cy - 1}, CLR_WHITE);
  Outline(hps, {frame.x, frame.y + 1, frame.cx - 1, frame.cy - 1}, CLR_DARKGRAY);
  if (text.empty()) return;
  const LONG textW = TextWidth(hwnd, text, true);
  const RECTL r{6, b.cy - lineH, std::min(b.cx - 2, 6 + textW + 4), b.cy};
  DrawText(hps, text, r, TextColour(hwnd), CLR_PALEGRAY,
           DT_CENTER | DT_TOP | DT_MNEMONIC | DT_ERASERECT);
}

void Paint(HWND hwnd) {
  const ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  switch (style & kKindMask) {
    case SS_TEXT:
      PaintText(hps, hwnd, style);
      break;
    case SS_GROUPBOX:
      PaintGroupBox(hps, hwnd);
      break;
    case SS_ICON:
      if (const auto image = LoadStaticImage(SS_ICON, TextOf(hwnd))) {
        Picture(hps, {0, Bounds(hwnd).cy - image->cy}, image->View());
      }
      break;
    case SS_BITMAP:
      // A bitmap stands on the control's lower-left corner, as its position names it.
      if (const auto image = LoadStaticImage(SS_BITMAP, TextOf(hwnd))) {
        Picture(hps, {0, 0}, image->View());
      }
      break;
    case SS_BKGNDRECT:
      Fill(hps, Bounds(hwnd), CLR_PALEGRAY);
      break;
    default:
      break;
  }
  WinEndPaint(hps);
}

// An image static without a size of its own (0 x 0, or SS_AUTOSIZE) takes its image's.
void SizeToImage(HWND hwnd) {
  const ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
  const ULONG kind = style & kKindMask;
  if (kind != SS_ICON && kind != SS_BITMAP) return;
  SWP pos;
  if (!WinQueryWindowPos(hwnd, &pos)) return;
  if (!(style & SS_AUTOSIZE) && !(pos.cx == 0 && pos.cy == 0)) return;
  const auto image = LoadStaticImage(kind, TextOf(hwnd));
  if (!image) return;
  // A bitmap's position is its lower-left corner, so only the size changes; an icon keeps its
  // upper-left corner.
  const LONG y = kind == SS_BITMAP ? pos.y : pos.y + pos.cy - image->cy;
  WinSetWindowPos(hwnd, NULLHANDLE, pos.x, y, image->cx, image->cy, SWP_SIZE | SWP_MOVE);
}

}  // namespace

MRESULT StaticWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      SizeToImage(hwnd);
      return nullptr;
    case WM_PAINT:
      Paint(hwnd);
      return nullptr;
    case WM_ENABLE:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1UP:
    case WM_BUTTON1DBLCLK:
      return MRFROMLONG(TRUE);  // statics take no input
    case WM_CHAR:
      return PassKeyToOwner(hwnd, mp1, mp2);
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_STATIC);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm::ctl
