// WC_STATIC: text (SS_TEXT, with the DT_ alignment and word-break flags in its style), group
// boxes (SS_GROUPBOX: an etched frame with the text in its top edge), icons and bitmaps
// (SS_ICON, SS_BITMAP: a resource named by the text, "#id" or 0xFF and a 16-bit id). The
// background is the dialog background, the text black.
#include <string_view>

#include "core/internal.h"
#include "ctl/controls.h"
#include "ctl/draw.h"
#include "ctl/static_image.h"
#include "gpi/draw_text.h"
#include "gpi/text.h"
#include "pm/pm.h"

namespace pm::ctl {
namespace {

constexpr ULONG kKindMask = 0x003F;  // SS_* kinds; SS_AUTOSIZE (0x40) and the DT_ flags apart
constexpr ULONG kTextFlags =
    DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_MNEMONIC | DT_WORDBREAK;

core::Window* Self(HWND hwnd) {
  core::Context* c = core::Ctx();
  return c ? c->windows.Get(hwnd) : nullptr;
}

LONG TextColour(core::Context& c, const core::Window& w) {
  return core::IsEnabledTree(c, w) ? CLR_BLACK : CLR_DARKGRAY;
}

void PaintText(HPS hps, core::Context& c, const core::Window& w) {
  const host::Rect b = core::Bounds(w);
  Fill(hps, b, CLR_PALEGRAY);
  const RECTL r{0, 0, b.cx, b.cy};
  gpi::DrawTextBlock(hps, w.text, r, TextColour(c, w), CLR_PALEGRAY, w.style & kTextFlags);
}

// The frame runs through the middle of the text's line; the group's controls lie inside and
// are siblings, so the inside is left as it is.
void PaintGroupBox(HPS hps, core::Context& c, const core::Window& w) {
  const host::Rect b = core::Bounds(w);
  const gpi::Font& font = gpi::FontOfWindow(w.self);
  const int32_t lineH = font.metrics.maxBaselineExt;
  const int32_t top = b.cy - lineH / 2;  // the frame's upper row (exclusive)
  const host::Rect frame{0, 0, b.cx, top};
  Outline(hps, {frame.x + 1, frame.y, frame.cx - 1, frame.cy - 1}, CLR_WHITE);
  Outline(hps, {frame.x, frame.y + 1, frame.cx - 1, frame.cy - 1}, CLR_DARKGRAY);
  if (w.text.empty()) return;
  const int32_t textW = gpi::TextWidth(font, w.text, true);
  const RECTL r{6, b.cy - lineH, std::min(b.cx - 2, 6 + textW + 4), b.cy};
  gpi::DrawTextBlock(hps, w.text, r, TextColour(c, w), CLR_PALEGRAY,
                     DT_CENTER | DT_TOP | DT_MNEMONIC | DT_ERASERECT);
}

void Paint(HWND hwnd) {
  core::Context* c = core::Ctx();
  core::Window* w = Self(hwnd);
  if (!c || !w) return;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  switch (w->style & kKindMask) {
    case SS_TEXT:
      PaintText(hps, *c, *w);
      break;
    case SS_GROUPBOX:
      PaintGroupBox(hps, *c, *w);
      break;
    case SS_ICON:
    case SS_BITMAP:
      if (const auto image = LoadStaticImage(w->style & kKindMask, w->text)) {
        Picture(hps, {0, w->rect.cy - image->cy}, image->View());
      }
      break;
    case SS_BKGNDRECT:
      Fill(hps, core::Bounds(*w), CLR_PALEGRAY);
      break;
    default:
      break;
  }
  WinEndPaint(hps);
}

// An image static without a size of its own (0 x 0, or SS_AUTOSIZE) takes its image's.
void SizeToImage(HWND hwnd) {
  core::Window* w = Self(hwnd);
  if (!w) return;
  const ULONG kind = w->style & kKindMask;
  if (kind != SS_ICON && kind != SS_BITMAP) return;
  if (!(w->style & SS_AUTOSIZE) && !(w->rect.cx == 0 && w->rect.cy == 0)) return;
  const auto image = LoadStaticImage(kind, w->text);
  if (!image) return;
  // Keep the upper-left corner where it was.
  const host::Rect r = w->rect;
  WinSetWindowPos(hwnd, NULLHANDLE, r.x, r.y + r.cy - image->cy, image->cx, image->cy,
                  SWP_SIZE | SWP_MOVE);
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
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm::ctl
