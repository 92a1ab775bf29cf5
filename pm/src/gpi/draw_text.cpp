// SPDX-License-Identifier: MIT
// WinDrawText and GpiCharStringAt: text layout (gpi/text.h) placed on a presentation space.
// Coordinates come in window coordinates; the space's origin takes them to the host surface,
// and every call clips to the space's clip (and WinDrawText to its rectangle as well).
#include "gpi/draw_text.h"

#include <cstring>
#include <limits>

#include "core/internal.h"
#include "gpi/text.h"
#include "pm/pm.h"

namespace pm::gpi {
namespace {

using core::PaintSpace;

std::string_view TextOf(PCSZ text, LONG cch) {
  if (!text) return {};
  if (cch < 0) return {text, std::strlen(text)};
  return {text, static_cast<size_t>(cch)};
}

host::Rect ToRect(const RECTL& r) {
  return {r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom};
}

host::Rect Shift(host::Rect r, host::Point by) { return {r.x + by.x, r.y + by.y, r.cx, r.cy}; }

// Clips the surface to `limit` (window coordinates) cut by the space's clip; false when nothing
// can be drawn.
bool ClipTo(PaintSpace& ps, const host::Rect& limit) {
  if (!ps.surface) return false;
  const host::Rect clip = core::Intersect(ps.clip, limit);
  if (clip.Empty()) return false;
  ps.surface->SetClip(Shift(clip, ps.origin));
  return true;
}

// The mnemonic and alignment flags that the layout understands.
constexpr ULONG kLayoutFlags =
    kDtCenter | kDtRight | kDtVCenter | kDtBottom | kDtMnemonic | kDtWordBreak | kDtExternalLeading;

LONG Draw(HPS hps, std::string_view text, PRECTL prcl, LONG clrFore, LONG clrBack, ULONG flags,
          size_t maxLines) {
  core::Context* c = core::Ctx();
  PaintSpace* ps = c ? c->spaces.Get(hps) : nullptr;
  if (!ps || !prcl) return 0;
  const Font& font = FontOfWindow(ps->hwnd);
  const host::Rect box = ToRect(*prcl);
  const TextLayout layout = LayoutText(font, text, box, flags & kLayoutFlags, maxLines);

  if (flags & DT_QUERYEXTENT) {
    const host::Rect e = layout.extent;
    *prcl = {e.x, e.y, e.x + e.cx, e.y + e.cy};
    return static_cast<LONG>(layout.consumed);
  }
  if (flags & DT_TEXTATTRS) {
    clrFore = ps->colour;
    clrBack = CLR_BACKGROUND;
  }
  if (!ClipTo(*ps, box)) return static_cast<LONG>(layout.consumed);
  if (flags & DT_ERASERECT) ps->surface->FillRect(Shift(box, ps->origin), core::ColourOf(clrBack));

  // The layout is in window coordinates: move it onto the surface.
  TextLayout placed = layout;
  for (TextLine& line : placed.lines) {
    line.origin.x += ps->origin.x;
    line.origin.y += ps->origin.y;
  }
  DrawLayout(*ps->surface, font, text, placed, core::ColourOf(clrFore));
  return static_cast<LONG>(layout.consumed);
}

}  // namespace

const Font& FontOfWindow(HWND hwnd) {
  core::Context* c = core::Ctx();
  const core::Window* w = c ? c->windows.Get(hwnd) : nullptr;
  if (w && !w->fontName.empty()) {
    if (const Font* f = FindFont(w->fontName)) return *f;
  }
  return SystemFont();
}

LONG DrawTextBlock(HPS hps, std::string_view text, const RECTL& box, LONG clrFore, LONG clrBack,
                   ULONG flags) {
  RECTL r = box;
  return Draw(hps, text, &r, clrFore, clrBack, flags & ~DT_QUERYEXTENT,
              std::numeric_limits<size_t>::max());
}

int32_t WrappedTextHeight(const Font& font, std::string_view text, int32_t width) {
  const TextLayout layout = LayoutText(font, text, {0, 0, width, 1 << 20}, kDtWordBreak);
  return layout.extent.cy;
}

}  // namespace pm::gpi

LONG WinDrawText(HPS hps, LONG cchText, PCSZ lpchText, PRECTL prcl, LONG clrFore, LONG clrBack,
                 ULONG flCmd) {
  return pm::gpi::Draw(hps, pm::gpi::TextOf(lpchText, cchText), prcl, clrFore, clrBack, flCmd, 1);
}

LONG GpiCharStringAt(HPS hps, const POINTL* pptl, LONG lCount, PCSZ pchString) {
  using namespace pm;
  core::Context* c = core::Ctx();
  core::PaintSpace* ps = c ? c->spaces.Get(hps) : nullptr;
  if (!ps || !pptl) return 0;  // GPI_ERROR
  const std::string_view text = gpi::TextOf(pchString, lCount);
  const gpi::Font& font = gpi::FontOfWindow(ps->hwnd);
  host::Point end{pptl->x + gpi::TextWidth(font, text), pptl->y};
  if (gpi::ClipTo(*ps, ps->clip)) {
    const host::Point at{pptl->x + ps->origin.x, pptl->y + ps->origin.y};
    const host::Point pen =
        gpi::DrawString(*ps->surface, font, at, text, core::ColourOf(ps->colour));
    end = {pen.x - ps->origin.x, pen.y - ps->origin.y};
  }
  ps->position = {end.x, end.y};
  return 1;  // GPI_OK
}
