// SPDX-License-Identifier: MIT
// The activation corner on a desktop of several monitors. A corner of the desktop that no
// monitor shows (the lower right beside a lower monitor, say) is one the pointer never reaches,
// since the server keeps the pointer on the monitors: it is taken at the nearest monitor's
// corner instead. Every corner that a monitor shows stays exactly as the desktop has it.
#include "idle.h"

// Which edges the corner lies on; FALSE for an id that names no corner.
static BOOL CornerSides(ULONG corner, BOOL* pfRight, BOOL* pfTop) {
  switch (corner) {
    case ID_CORNER_LOWER_LEFT:
      *pfRight = FALSE, *pfTop = FALSE;
      return TRUE;
    case ID_CORNER_UPPER_LEFT:
      *pfRight = FALSE, *pfTop = TRUE;
      return TRUE;
    case ID_CORNER_UPPER_RIGHT:
      *pfRight = TRUE, *pfTop = TRUE;
      return TRUE;
    case ID_CORNER_LOWER_RIGHT:
      *pfRight = TRUE, *pfTop = FALSE;
      return TRUE;
    default:
      return FALSE;
  }
}

// How far pixel p lies from the pixels of r (squared), 0 when r holds it.
static long long Distance(POINTL p, RECTL r) {
  long long dx = 0, dy = 0;
  if (p.x < r.xLeft) dx = (long long)r.xLeft - p.x;
  if (p.x >= r.xRight) dx = (long long)p.x - (r.xRight - 1);
  if (p.y < r.yBottom) dy = (long long)r.yBottom - p.y;
  if (p.y >= r.yTop) dy = (long long)p.y - (r.yTop - 1);
  return dx * dx + dy * dy;
}

// The monitor that ReachableCorner takes for the corner on the side fRight, fTop: of those that
// lie on the desktop (rclNearest: as far as they do), the first nearest to the corner's pixel.
// Its index, or -1 when none lies on the desktop; *pfHolds tells whether it holds the pixel.
static LONG NearestMonitor(BOOL fRight, BOOL fTop, RECTL rclDesktop, const RECTL* prclMonitors,
                           ULONG cMonitors, RECTL* prclNearest, BOOL* pfHolds) {
  const POINTL ptlPixel = {fRight ? rclDesktop.xRight - 1 : 0, fTop ? rclDesktop.yTop - 1 : 0};
  LONG iNearest = -1;
  long long best = 0;
  for (ULONG i = 0; i < cMonitors && !(iNearest >= 0 && best == 0); i++) {
    RECTL m = prclMonitors[i];
    if (m.xLeft < 0) m.xLeft = 0;
    if (m.yBottom < 0) m.yBottom = 0;
    if (m.xRight > rclDesktop.xRight) m.xRight = rclDesktop.xRight;
    if (m.yTop > rclDesktop.yTop) m.yTop = rclDesktop.yTop;
    if (m.xLeft >= m.xRight || m.yBottom >= m.yTop) continue;
    const long long d = Distance(ptlPixel, m);
    if (iNearest < 0 || d < best) {
      iNearest = (LONG)i;
      best = d;
      *prclNearest = m;
    }
  }
  *pfHolds = iNearest >= 0 && best == 0;
  return iNearest;
}

POINTL ReachableCorner(ULONG corner, RECTL rclDesktop, const RECTL* prclMonitors, ULONG cMonitors) {
  BOOL fRight = FALSE, fTop = FALSE;
  const BOOL known = CornerSides(corner, &fRight, &fTop);
  const POINTL ptlDesktop = {fRight ? rclDesktop.xRight : 0, fTop ? rclDesktop.yTop : 0};
  if (!known || !prclMonitors) return ptlDesktop;
  RECTL rclNearest = {0, 0, 0, 0};
  BOOL fHolds = FALSE;
  const LONG i =
      NearestMonitor(fRight, fTop, rclDesktop, prclMonitors, cMonitors, &rclNearest, &fHolds);
  if (i < 0 || fHolds) return ptlDesktop;
  const POINTL ptlMonitor = {fRight ? rclNearest.xRight : rclNearest.xLeft,
                             fTop ? rclNearest.yTop : rclNearest.yBottom};
  return ptlMonitor;
}

ULONG KeepCornerMonitors(RECTL rclDesktop, RECTL* prclMonitors, ULONG cMonitors) {
  LONG iTaken[4];
  for (ULONG k = 0; k < 4; k++) {
    RECTL rclNearest;
    BOOL fHolds;
    iTaken[k] =
        NearestMonitor(k & 1, k >> 1, rclDesktop, prclMonitors, cMonitors, &rclNearest, &fHolds);
  }
  ULONG cKept = 0;
  for (ULONG i = 0; i < cMonitors; i++) {
    const LONG n = (LONG)i;
    if (iTaken[0] == n || iTaken[1] == n || iTaken[2] == n || iTaken[3] == n)
      prclMonitors[cKept++] = prclMonitors[i];
  }
  return cKept;
}

BOOL IsInReachableCorner(POINTL ptlPointer, RECTL rclDesktop, const RECTL* prclMonitors,
                         ULONG cMonitors) {
  const ULONG corner = Settings.activationCorner;
  const POINTL ptlAt = ReachableCorner(corner, rclDesktop, prclMonitors, cMonitors);
  const POINTL ptlOwn = ReachableCorner(corner, rclDesktop, NULL, 0);
  // The pointer as seen from the desktop's own corner, so the band is the one it has there.
  POINTL ptl = ptlPointer;
  ptl.x += ptlOwn.x - ptlAt.x;
  ptl.y += ptlOwn.y - ptlAt.y;
  return IsInActivationCorner(ptl, rclDesktop);
}
