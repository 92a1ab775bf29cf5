// SPDX-License-Identifier: MIT
// Text as PM lays it out and draws it, over one Font and independent of presentation spaces
// and windows: WinDrawText and GpiCharStringAt are built on these.
//
// Text is Latin-1 bytes. Positions are PM's (y upwards); a baseline point is the left end of
// the baseline row, the row on which letters without descenders sit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "gpi/font.h"
#include "host/host.h"

namespace pm::gpi {

// The DT_ flags the layout honours (values as in pm/pmgpi.h).
inline constexpr uint32_t kDtLeft = 0x0000;
inline constexpr uint32_t kDtQueryExtent = 0x0002;
inline constexpr uint32_t kDtExternalLeading = 0x0080;
inline constexpr uint32_t kDtCenter = 0x0100;
inline constexpr uint32_t kDtRight = 0x0200;
inline constexpr uint32_t kDtTop = 0x0000;
inline constexpr uint32_t kDtVCenter = 0x0400;
inline constexpr uint32_t kDtBottom = 0x0800;
inline constexpr uint32_t kDtMnemonic = 0x2000;
inline constexpr uint32_t kDtWordBreak = 0x4000;

inline constexpr size_t kNoMnemonic = std::numeric_limits<size_t>::max();

// Sum of the advances; with `mnemonic`, '~' takes no room (it is not drawn).
int32_t TextWidth(const Font& font, std::string_view text, bool mnemonic = false);

struct TextLine {
  size_t begin = 0;  // the line's characters are text[begin, end)
  size_t end = 0;
  host::Point origin;  // baseline start
  int32_t width = 0;
};

struct TextLayout {
  std::vector<TextLine> lines;
  // Characters of the text taken by the lines, including the line end or the spaces at which
  // the last line broke: what WinDrawText returns, so a caller can go on from there.
  size_t consumed = 0;
  // The smallest rectangle holding every line's cell (DT_QUERYEXTENT). Without lines it is
  // empty (0 x 0) at the aligned corner of the box where text would start.
  host::Rect extent;
  bool mnemonic = false;           // '~' is hidden
  size_t underline = kNoMnemonic;  // index of the character to underline
};

// Lays `text` out in `box` as WinDrawText does. Without DT_WORDBREAK a line runs to the next
// line end ("\n", "\r" or "\r\n") whatever its width. With it, lines break at spaces (which are
// dropped at the break and at the end of a line), and a word wider than the box is broken
// between characters; every line holds at least one character. At most `maxLines` lines
// (WinDrawText draws one).
TextLayout LayoutText(const Font& font, std::string_view text, const host::Rect& box,
                      uint32_t flags, size_t maxLines = std::numeric_limits<size_t>::max());

// Draws `text` with its baseline starting at `origin`; returns where the pen ends.
host::Point DrawString(host::Surface& surface, const Font& font, host::Point origin,
                       std::string_view text, host::Argb colour);

// Draws the lines of a layout of `text`, with the mnemonic underline.
void DrawLayout(host::Surface& surface, const Font& font, std::string_view text,
                const TextLayout& layout, host::Argb colour);

}  // namespace pm::gpi
