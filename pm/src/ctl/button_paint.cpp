// SPDX-License-Identifier: MIT
// Painting of WC_BUTTON: push buttons as raised 3D boxes with a black border (two pixels for
// the default button) that sink while pressed; check boxes and radio buttons as a box or a
// circle at the left with the text beside it. The focus shows as a dotted frame.
#include <algorithm>
#include <string>
#include <string_view>

#include "button_paint.h"
#include "kit/kit.h"

namespace pm::ctl {
namespace {

using namespace pm::kit;

// Draws a button in one pass from a snapshot of its text, state, focus and style. PaintButton
// fills the Scene between WinBeginPaint and WinEndPaint, then picks a painter by the button's
// kind. The painters work from back to front, background first and focus frame last, because later
// drawing covers earlier. The text member is only a view of a string local to PaintButton, so a
// Scene must not outlive that call.
struct Scene {
  HPS hps;
  HWND hwnd;
  Box bounds;
  std::string_view text;
  ButtonState look;
  bool focused = false;
  bool enabled = true;
  bool isDefault = false;
};

// Also colours the tick and the radio dot, so the mark greys together with the label.
LONG TextColour(const Scene& s) { return s.enabled ? CLR_BLACK : CLR_DARKGRAY; }

void DrawLabel(const Scene& s, const Box& box, ULONG align) {
  const RECTL r{box.x, box.y, box.x + box.cx, box.y + box.cy};
  kit::DrawText(s.hps, s.text, r, TextColour(s), CLR_PALEGRAY, align | DT_VCENTER | DT_MNEMONIC);
}

void PaintPush(const Scene& s) {
  const Box b = s.bounds;
  const int32_t border = s.isDefault ? 2 : 1;
  Fill(s.hps, b, CLR_PALEGRAY);
  Outline(s.hps, b, CLR_BLACK, border);
  // For a default button of 80 by 24 at (0, 0) the border is 2 and the face is 76 by 20 at (2, 2).
  const Box face{b.x + border, b.y + border, b.cx - 2 * border, b.cy - 2 * border};
  const bool down = s.look.track.hilite;
  // The raised look takes two nested edges, the pressed one a single edge with the dark side at
  // the upper left.
  if (down) {
    Edges(s.hps, face, CLR_DARKGRAY, CLR_PALEGRAY);
  } else {
    Edges(s.hps, face, CLR_WHITE, CLR_DARKGRAY);
    Edges(s.hps, {face.x + 1, face.y + 1, face.cx - 2, face.cy - 2}, CLR_WHITE, CLR_DARKGRAY);
  }
  const int32_t shift = down ? 1 : 0;
  // Pressing moves the label one pixel right and, as y grows upwards, one down: in the same
  // example from (4, 4) to (5, 3), still 72 by 16.
  const Box label{face.x + 2 + shift, face.y + 2 - shift, face.cx - 4, face.cy - 4};
  DrawLabel(s, label, DT_CENTER);
  if (s.focused && !s.text.empty()) {
    // The frame is centred in the shifted label box, so it moves with the text, and it is capped
    // to that box when the text is too long.
    const int32_t w = std::min(label.cx, TextWidth(s.hwnd, s.text, true) + 6);
    const int32_t h = std::min(label.cy, Metrics(s.hwnd).height + 2);
    DottedOutline(s.hps, {label.x + (label.cx - w) / 2, label.y + (label.cy - h) / 2, w, h},
                  CLR_BLACK);
  }
}

// The mark's square (check box) or circle (radio button) at the left, vertically centred.
Box MarkBox(const Box& b) {
  // Two pixels less than the height, held between 6 and 14: a height of 12 gives 10, 30 gives 14
  // and 5 gives 6.
  const int32_t side = std::max<int32_t>(6, std::min<int32_t>(14, b.cy - 2));
  return {b.x + 1, b.y + (b.cy - side) / 2, side, side};
}

void PaintCheckMark(const Scene& s, const Box& m) {
  Fill(s.hps, m, s.enabled ? CLR_WHITE : CLR_PALEGRAY);
  Edges(s.hps, m, CLR_DARKGRAY, CLR_WHITE);
  Outline(s.hps, {m.x + 1, m.y + 1, m.cx - 2, m.cy - 2}, CLR_BLACK);
  // Painted before the mark, which would otherwise be covered while the button is pressed.
  if (s.look.track.hilite) Fill(s.hps, {m.x + 2, m.y + 2, m.cx - 4, m.cy - 4}, CLR_PALEGRAY);
  if (s.look.check == 2) {
    Fill(s.hps, {m.x + 3, m.y + 3, m.cx - 6, m.cy - 6}, CLR_DARKGRAY);
  } else if (s.look.check) {
    // A tick: two strokes, two pixels thick.
    const int32_t x0 = m.x + 3, y0 = m.y + m.cy / 2;
    // For a mark of side 14 at (1, 3) the tick runs from (4, 10) down to (7, 6) and up to (11,
    // 13); the second pass repeats it one pixel lower.
    const int32_t xm = m.x + m.cx / 2 - 1, ym = m.y + 3;
    const int32_t x1 = m.x + m.cx - 4, y1 = m.y + m.cy - 4;
    GpiSetColor(s.hps, TextColour(s));
    for (int32_t d = 0; d < 2; ++d) {
      POINTL a{x0, y0 - d}, mid{xm, ym - d}, end{x1, y1 - d};
      GpiMove(s.hps, &a);
      GpiLine(s.hps, &mid);
      GpiLine(s.hps, &end);
    }
  }
}

void PaintRadioMark(const Scene& s, const Box& m) {
  const double cx = m.x + m.cx / 2.0, cy = m.y + m.cy / 2.0, r = m.cx / 2.0;
  // Each smaller disc covers the middle of the one before and leaves a one-pixel ring. Side 14
  // gives radii 7, 6 and 5 and a dot of 2.5; the dot never falls below 1.5.
  Disc(s.hps, cx, cy, r, CLR_DARKGRAY);
  Disc(s.hps, cx, cy, r - 1, CLR_BLACK);
  Disc(s.hps, cx, cy, r - 2, (s.enabled && !s.look.track.hilite) ? CLR_WHITE : CLR_PALEGRAY);
  if (s.look.check) Disc(s.hps, cx, cy, std::max(1.5, r - 4.5), TextColour(s));
}

void PaintMarked(const Scene& s, bool radio) {
  const Box b = s.bounds;
  Fill(s.hps, b, CLR_PALEGRAY);
  const Box m = MarkBox(b);
  if (radio) {
    PaintRadioMark(s, m);
  } else {
    PaintCheckMark(s, m);
  }
  // The label starts five pixels right of the mark and takes the remaining width: in a button 100
  // wide with a mark of 14, it starts at 20 and is 80 wide.
  const Box label{m.x + m.cx + 5, b.y, b.x + b.cx - (m.x + m.cx + 5), b.cy};
  if (!s.text.empty()) DrawLabel(s, label, DT_LEFT);
  if (!s.focused) return;
  // With no text to surround, the focus frame goes one pixel outside the mark instead.
  if (s.text.empty()) {
    DottedOutline(s.hps, {m.x - 1, m.y - 1, m.cx + 2, m.cy + 2}, CLR_BLACK);
    return;
  }
  const int32_t w = std::min(label.cx, TextWidth(s.hwnd, s.text, true) + 4);
  const int32_t h = std::min(b.cy, Metrics(s.hwnd).height + 2);
  DottedOutline(s.hps, {label.x - 2, b.y + (b.cy - h) / 2, w, h}, CLR_BLACK);
}

}  // namespace

void PaintButton(HWND hwnd, const ButtonState& state) {
  Scene s;
  s.hwnd = hwnd;
  s.hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  s.bounds = Bounds(hwnd);
  const LONG length = WinQueryWindowTextLength(hwnd);
  std::string text(static_cast<size_t>(length), '\0');
  // The buffer size counts the terminator, which lands on the string's own closing null.
  if (length > 0) WinQueryWindowText(hwnd, length + 1, text.data());
  s.text = text;
  s.look = state;
  s.focused = WinQueryFocus(HWND_DESKTOP) == hwnd;
  s.enabled = IsEnabledTree(hwnd);
  const ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
  s.isDefault = style & BS_DEFAULT;
  switch (KindOfStyle(style)) {
    case ButtonKind::Check:
    case ButtonKind::AutoCheck:
      PaintMarked(s, false);
      break;
    case ButtonKind::Radio:
    case ButtonKind::AutoRadio:
      PaintMarked(s, true);
      break;
    // Kinds without a painter of their own are drawn as push buttons too.
    default:
      PaintPush(s);
      break;
  }
  WinEndPaint(s.hps);
}

}  // namespace pm::ctl
