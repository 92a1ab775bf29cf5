// SPDX-License-Identifier: MIT
// Painting: WinBeginPaint hands out a presentation space on the window's host surface, clipped
// to the window's invalid region (and to its ancestors), and validates the window.
#include "core/internal.h"
#include "pm/pm.h"

namespace pm::core {

// Clip of a window in its own coordinates: its bounds cut by every ancestor's.
host::Rect VisibleBounds(Context& c, const Window& w) {
  host::Rect clip = Bounds(w);
  host::Point offset;  // w's origin in the current ancestor's coordinates
  const Window* cur = &w;
  // Walks up to the top-level window, adding up the offsets, so each ancestor can be expressed in
  // the window's own coordinates.
  while (cur->parent != HWND_DESKTOP) {
    offset.x += cur->rect.x;
    offset.y += cur->rect.y;
    const Window* parent = c.Find(cur->parent);
    if (!parent) break;
    host::Rect pb = Bounds(*parent);
    // For a child at x 10 in a parent 100 wide, the parent spans -10 to 90 here, which cuts off
    // whatever lies beyond its right edge.
    pb.x -= offset.x;
    pb.y -= offset.y;
    clip = Intersect(clip, pb);
    cur = parent;
  }
  return clip;
}

// Keeps the clip in window coordinates and the origin in host content coordinates; drawing calls
// add the two. A window that is not showing still gets a valid space, only without a surface, so
// its painting code runs and draws nothing.
HPS OpenSpace(Context& c, Window& w, const host::Rect& clip, bool fromBeginPaint) {
  auto ps = std::make_unique<PaintSpace>();
  ps->hwnd = w.self;
  ps->origin = ContentOrigin(c, w);
  ps->clip = Intersect(clip, VisibleBounds(c, w));
  ps->colour = CLR_NEUTRAL;
  ps->fromBeginPaint = fromBeginPaint;
  Window* top = c.TopLevelOf(&w);
  if (top && top->hostWindow && IsShowing(c, w)) {
    ps->hostWindow = top->hostWindow;
    ps->surface = c.host.BeginPaint(top->hostWindow);
  }
  return c.spaces.Add(std::move(ps));
}

// Sets the surface clip for one drawing call; false when nothing can be drawn.
bool Prepare(PaintSpace& ps) {
  if (!ps.surface || ps.clip.Empty()) return false;
  // Set again before each drawing call, since spaces on the same host window may share a surface.
  ps.surface->SetClip({ps.clip.x + ps.origin.x, ps.clip.y + ps.origin.y, ps.clip.cx, ps.clip.cy});
  return true;
}

}  // namespace pm::core

using namespace pm::core;
namespace host = pm::host;

HPS WinBeginPaint(HWND hwnd, HPS, PRECTL prclPaint) {
  Context* c = Ctx();
  if (!c) return NULLHANDLE;
  Window* w = c->windows.Get(hwnd);
  if (!w) return NULLHANDLE;
  const host::Rect invalid = w->invalid;
  // Cleared before any drawing, so an area invalidated during the paint stays marked for the next
  // one.
  w->invalid = {};
  if (prclPaint) {
    *prclPaint = {invalid.x, invalid.y, invalid.x + invalid.cx, invalid.y + invalid.cy};
  }
  return OpenSpace(*c, *w, invalid, true);
}

BOOL WinEndPaint(HPS hps) {
  Context* c = Ctx();
  if (!c) return FALSE;
  PaintSpace* ps = c->spaces.Get(hps);
  if (!ps) return FALSE;
  // Only a space that got a surface began a host paint. This must come before Remove, which ends
  // the life of `ps`.
  if (ps->surface) c->host.EndPaint(ps->hostWindow);
  c->spaces.Remove(hps);
  return TRUE;
}

BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor) {
  Context* c = Ctx();
  if (!c || !prcl) return FALSE;
  PaintSpace* ps = c->spaces.Get(hps);
  if (!ps) return FALSE;
  // Having nothing to draw on counts as success; FALSE is kept for bad arguments.
  if (!Prepare(*ps)) return TRUE;
  const host::Rect r{prcl->xLeft + ps->origin.x, prcl->yBottom + ps->origin.y,
                     prcl->xRight - prcl->xLeft, prcl->yTop - prcl->yBottom};
  if (!r.Empty()) ps->surface->FillRect(r, ColourOf(lColor));
  return TRUE;
}

BOOL GpiErase(HPS hps) {
  Context* c = Ctx();
  if (!c) return FALSE;
  PaintSpace* ps = c->spaces.Get(hps);
  if (!ps) return FALSE;
  if (!Prepare(*ps)) return TRUE;
  // Fills exactly the clip, with the background colour and not the space's current one.
  ps->surface->FillRect(
      {ps->clip.x + ps->origin.x, ps->clip.y + ps->origin.y, ps->clip.cx, ps->clip.cy},
      ColourOf(CLR_BACKGROUND));
  return TRUE;
}

BOOL GpiSetColor(HPS hps, LONG lColor) {
  Context* c = Ctx();
  PaintSpace* ps = c ? c->spaces.Get(hps) : nullptr;
  if (!ps) return FALSE;
  // Stored as an index and turned into ARGB only when a line is drawn.
  ps->colour = lColor;
  return TRUE;
}

LONG GpiQueryColor(HPS hps) {
  Context* c = Ctx();
  PaintSpace* ps = c ? c->spaces.Get(hps) : nullptr;
  return ps ? ps->colour : CLR_ERROR;
}

BOOL GpiMove(HPS hps, const POINTL* pptl) {
  Context* c = Ctx();
  PaintSpace* ps = c ? c->spaces.Get(hps) : nullptr;
  if (!ps || !pptl) return FALSE;
  // Kept in window coordinates; GpiLine adds the origin when it draws.
  ps->position = *pptl;
  return TRUE;
}

LONG GpiLine(HPS hps, const POINTL* pptl) {
  Context* c = Ctx();
  PaintSpace* ps = c ? c->spaces.Get(hps) : nullptr;
  if (!ps || !pptl) return 0;
  if (Prepare(*ps)) {
    ps->surface->DrawLine({ps->position.x + ps->origin.x, ps->position.y + ps->origin.y},
                          {pptl->x + ps->origin.x, pptl->y + ps->origin.y}, ColourOf(ps->colour));
  }
  // The position moves on even when nothing was drawn, so a chain of lines continues from the
  // right point.
  ps->position = *pptl;
  return 1;
}
