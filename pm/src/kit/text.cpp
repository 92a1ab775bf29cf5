// SPDX-License-Identifier: MIT
// The kit's fonts and text: the font a window draws with, measured and drawn through the
// text layout of gpi/text.h.
#include <algorithm>

#include "gpi/draw_text.h"
#include "gpi/text.h"
#include "kit/kit.h"

namespace pm::kit {
namespace {

const gpi::Font& FontOf(HWND hwnd) { return hwnd ? gpi::FontOfWindow(hwnd) : gpi::SystemFont(); }

}  // namespace

FontInfo Metrics(HWND hwnd) {
  const gpi::FontMetrics& m = FontOf(hwnd).metrics;
  return {m.avgCharWidth, m.maxBaselineExt, m.ascent, m.descent};
}

LONG TextWidth(HWND hwnd, std::string_view text, bool mnemonic) {
  return gpi::TextWidth(FontOf(hwnd), text, mnemonic);
}

LONG NaturalWidth(HWND hwnd, std::string_view text) {
  return gpi::LayoutText(FontOf(hwnd), text, {0, 0, 1 << 20, 1 << 20}, 0).extent.cx;
}

LONG WrappedHeight(HWND hwnd, std::string_view text, LONG width) {
  return gpi::WrappedTextHeight(FontOf(hwnd), text, width);
}

LONG DrawText(HPS hps, std::string_view text, const RECTL& box, LONG fore, LONG back, ULONG flags) {
  return gpi::DrawTextBlock(hps, text, box, fore, back, flags);
}

}  // namespace pm::kit
