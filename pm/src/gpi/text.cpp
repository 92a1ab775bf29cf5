// SPDX-License-Identifier: MIT
// Line breaking, alignment and glyph drawing for WinDrawText and GpiCharStringAt.
//
// LayoutText finds each line with NextLine (one pass over the characters, remembering the last
// place where the line could break at spaces), then places the lines in the box by the
// alignment flags. Drawing walks the lines' characters and hands their glyphs to the surface
// as one run (a mnemonic's underline, drawn between, ends a run).
#include "gpi/text.h"

#include <algorithm>
#include <vector>

#include "pm/pmgpi.h"

namespace pm::gpi {

static_assert(kDtQueryExtent == DT_QUERYEXTENT && kDtExternalLeading == DT_EXTERNALLEADING &&
              kDtCenter == DT_CENTER && kDtRight == DT_RIGHT && kDtVCenter == DT_VCENTER &&
              kDtBottom == DT_BOTTOM && kDtMnemonic == DT_MNEMONIC && kDtWordBreak == DT_WORDBREAK);

namespace {

char32_t Latin1(char c) { return static_cast<unsigned char>(c); }

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

int32_t Advance(const Font& font, char c, bool mnemonic) {
  if (mnemonic && c == '~') return 0;
  return GlyphFor(font, Latin1(c)).advance;
}

// Rounds towards minus infinity, so that centring moves overflowing text evenly both ways.
int32_t HalfFloor(int32_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

struct LineSpan {
  size_t end = 0;   // the line's characters end here
  size_t next = 0;  // the next line starts here
  int32_t width = 0;
};

LineSpan NextLine(const Font& font, std::string_view text, size_t pos, int32_t maxWidth,
                  bool wordBreak, bool mnemonic) {
  const int32_t space = Advance(font, ' ', false);
  size_t i = pos;
  int32_t width = 0;
  bool canBreak = false;  // a break at spaces is possible: [pos, breakEnd) then from breakNext
  LineSpan atBreak;
  while (i < text.size() && !IsLineEnd(text[i])) {
    const char c = text[i];
    if (wordBreak && c == ' ') {
      if (i > pos && text[i - 1] != ' ') {
        canBreak = true;
        atBreak.end = i;
        atBreak.width = width;
      }
      width += space;
      atBreak.next = ++i;
      continue;
    }
    const int32_t adv = Advance(font, c, mnemonic);
    if (wordBreak && i > pos && width + adv > maxWidth) {
      if (canBreak) return atBreak;
      return {i, i, width};  // a word longer than the line: break it here
    }
    width += adv;
    ++i;
  }
  LineSpan line{i, i, width};
  if (wordBreak) {
    while (line.end > pos && text[line.end - 1] == ' ') {
      --line.end;
      line.width -= space;
    }
  }
  if (i < text.size()) {
    line.next = (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? i + 2 : i + 1;
  }
  return line;
}

size_t FindMnemonic(std::string_view text) {
  const size_t tilde = text.find('~');
  return (tilde == std::string_view::npos || tilde + 1 >= text.size()) ? kNoMnemonic : tilde + 1;
}

int32_t AlignX(const host::Rect& box, int32_t width, uint32_t flags) {
  if (flags & kDtRight) return box.x + box.cx - width;
  if (flags & kDtCenter) return box.x + HalfFloor(box.cx - width);
  return box.x;
}

}  // namespace

int32_t TextWidth(const Font& font, std::string_view text, bool mnemonic) {
  int32_t width = 0;
  for (char c : text) width += Advance(font, c, mnemonic);
  return width;
}

TextLayout LayoutText(const Font& font, std::string_view text, const host::Rect& box,
                      uint32_t flags, size_t maxLines) {
  TextLayout layout;
  layout.mnemonic = (flags & kDtMnemonic) != 0;
  const bool wordBreak = (flags & kDtWordBreak) != 0;

  size_t pos = 0;
  while (pos < text.size() && layout.lines.size() < maxLines) {
    const LineSpan span = NextLine(font, text, pos, box.cx, wordBreak, layout.mnemonic);
    TextLine line;
    line.begin = pos;
    line.end = span.end;
    line.width = span.width;
    layout.lines.push_back(line);
    pos = span.next;
  }
  layout.consumed = pos;
  if (layout.mnemonic) {
    const size_t u = FindMnemonic(text.substr(0, pos));
    if (u != kNoMnemonic && !IsLineEnd(text[u]) && text[u] != '~') layout.underline = u;
  }

  const FontMetrics& m = font.metrics;
  const int32_t lineHeight =
      m.maxBaselineExt + ((flags & kDtExternalLeading) ? m.externalLeading : 0);
  const int32_t count = static_cast<int32_t>(layout.lines.size());
  const int32_t blockHeight = count == 0 ? 0 : (count - 1) * lineHeight + m.maxBaselineExt;
  int32_t top = box.y + box.cy;  // the block's upper edge (exclusive)
  if (flags & kDtBottom) {
    top = box.y + blockHeight;
  } else if (flags & kDtVCenter) {
    top = box.y + box.cy - HalfFloor(box.cy - blockHeight);
  }

  int32_t left = 0;
  int32_t right = 0;
  for (int32_t n = 0; n < count; ++n) {
    TextLine& line = layout.lines[static_cast<size_t>(n)];
    line.origin = {AlignX(box, line.width, flags), top - m.ascent - n * lineHeight};
    left = n == 0 ? line.origin.x : std::min(left, line.origin.x);
    right = n == 0 ? line.origin.x + line.width : std::max(right, line.origin.x + line.width);
  }
  // Without lines the extent is an empty rectangle where the text would have begun.
  layout.extent = count > 0 ? host::Rect{left, top - blockHeight, right - left, blockHeight}
                            : host::Rect{AlignX(box, 0, flags), top, 0, 0};
  return layout;
}

namespace {

// The glyphs of a run of text, gathered so that the surface gets them in one call.
class Run {
 public:
  Run(host::Surface& surface, const Font& font, host::Argb colour)
      : surface_(surface), font_(font), colour_(colour) {}
  ~Run() { Flush(); }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // Places the character's glyph at the pen and moves the pen on.
  void Add(host::Point& pen, char c) {
    const Glyph& g = GlyphFor(font_, Latin1(c));
    const host::Mask mask = GlyphMask(font_, g);
    if (!mask.alpha.empty())
      glyphs_.push_back({{pen.x + g.bearingX, pen.y + g.bearingY - g.cy}, mask});
    pen.x += g.advance;
  }
  // Draws what was gathered: before anything else is drawn, so the order stays the text's.
  void Flush() {
    if (!glyphs_.empty()) surface_.DrawGlyphs(glyphs_, colour_);
    glyphs_.clear();
  }

 private:
  host::Surface& surface_;
  const Font& font_;
  host::Argb colour_;
  std::vector<host::PlacedGlyph> glyphs_;
};

}  // namespace

host::Point DrawString(host::Surface& surface, const Font& font, host::Point origin,
                       std::string_view text, host::Argb colour) {
  Run run(surface, font, colour);
  for (char c : text) run.Add(origin, c);
  return origin;
}

void DrawLayout(host::Surface& surface, const Font& font, std::string_view text,
                const TextLayout& layout, host::Argb colour) {
  const FontMetrics& m = font.metrics;
  Run run(surface, font, colour);
  for (const TextLine& line : layout.lines) {
    host::Point pen = line.origin;
    for (size_t i = line.begin; i < line.end && i < text.size(); ++i) {
      if (layout.mnemonic && text[i] == '~') continue;
      if (i == layout.underline) {
        const int32_t advance = GlyphFor(font, Latin1(text[i])).advance;
        const int32_t t = std::max<int32_t>(1, m.underlineThickness);
        run.Flush();
        surface.FillRect({pen.x, pen.y - m.underlineOffset - t + 1, advance, t}, colour);
      }
      run.Add(pen, text[i]);
    }
  }
}

}  // namespace pm::gpi
