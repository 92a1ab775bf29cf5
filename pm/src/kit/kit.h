// SPDX-License-Identifier: MIT
// The control kit: what the predefined controls and the dialog manager need from PM beyond its
// published calls. Controls are clients of PM: they act through the PM API and this one
// header, never through the core's records. It holds three things:
//   - typed control state in the window words that the control's class reserves;
//   - drawing helpers on a presentation space (bevels, focus frames, discs, images);
//   - fonts and text of a window, and the program's linked resources.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "pm/pm.h"

namespace pm::kit {

// ---- Control state in the window words --------------------------------------------------

// Window-word index of a control's state record (its class reserves kStateBytes from 0).
inline constexpr LONG kStateIndex = 0;
inline constexpr ULONG kStateBytes = sizeof(void*);
// Frames reserve QWL_USER for the program and, after it, one slot for the dialog manager.
inline constexpr LONG kFrameExtIndex = static_cast<LONG>(sizeof(void*));
inline constexpr ULONG kFrameWordBytes = 2 * sizeof(void*);

// The state record of type T in `hwnd`'s words at `index`, or null when there is none.
template <class T>
T* State(HWND hwnd, LONG index = kStateIndex) {
  return static_cast<T*>(WinQueryWindowPtr(hwnd, index));
}

// Makes a fresh record for a window (WM_CREATE). The window words own it until FreeState.
template <class T>
T* NewState(HWND hwnd, LONG index = kStateIndex) {
  auto owned = std::make_unique<T>();
  if (!WinSetWindowPtr(hwnd, index, owned.get())) return nullptr;
  return owned.release();
}

// Frees the record (WM_DESTROY) and clears the words.
template <class T>
void FreeState(HWND hwnd, LONG index = kStateIndex) {
  std::unique_ptr<T> owned(State<T>(hwnd, index));
  WinSetWindowPtr(hwnd, index, nullptr);
}

// ---- Control data -----------------------------------------------------------------------

// WinCreateWindow with control data whose length is known (an item of a dialog template, a
// pull-down's part of a menu template): the length goes with it, and the control checks its
// structure against it (ControlDataBytes). Empty data is no control data.
HWND CreateWindowWithData(HWND parent, PCSZ cls, PCSZ name, ULONG style, LONG x, LONG y, LONG cx,
                          LONG cy, HWND owner, HWND behind, ULONG id,
                          std::span<const uint8_t> ctlData, PVOID presParams);

// While `hwnd`'s WM_CREATE runs: the bytes of control data its creator handed over. Nothing
// when the creator did not say (an application's own structure through WinCreateWindow, which
// is taken at its word, as PM takes it) or when there is no data. A control whose structure
// does not fit refuses its creation.
std::optional<size_t> ControlDataBytes(HWND hwnd);

// ---- Drawing ----------------------------------------------------------------------------

// A rectangle as its lower-left corner and size, in window coordinates (PM's: y upwards).
struct Box {
  LONG x = 0;
  LONG y = 0;
  LONG cx = 0;
  LONG cy = 0;
  bool Empty() const { return cx <= 0 || cy <= 0; }
  RECTL Rectl() const { return {x, y, x + cx, y + cy}; }
  bool Contains(LONG px, LONG py) const { return px >= x && py >= y && px < x + cx && py < y + cy; }
};

inline Box BoxOf(const RECTL& r) {
  return {r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom};
}

// The window's own rectangle, (0, 0) to its size.
Box Bounds(HWND hwnd);

// True when the window and every ancestor is enabled: a control in a disabled dialog draws
// itself disabled.
inline bool IsEnabledTree(HWND hwnd) {
  for (HWND h = hwnd; h && h != HWND_DESKTOP; h = WinQueryWindow(h, QW_PARENT))
    if (!WinIsWindowEnabled(h)) return false;
  return true;
}

// An image of ARGB pixels (0xAARRGGBB, alpha 0 transparent), top row first.
struct Image {
  LONG cx = 0;
  LONG cy = 0;
  std::span<const uint32_t> argb;
};

struct Pixels {
  LONG cx = 0;
  LONG cy = 0;
  std::vector<uint32_t> argb;
  Image View() const { return {cx, cy, argb}; }
};

// All on a presentation space from WinBeginPaint, clipped to what it may paint; colours are
// PM colour indices (CLR_*).
void Fill(HPS hps, const Box& b, LONG colour);
// A frame `thickness` pixels wide along the inside of `b`.
void Outline(HPS hps, const Box& b, LONG colour, LONG thickness = 1);
// One-pixel edges: `upperLeft` along the top and left, `lowerRight` along the bottom and right.
void Edges(HPS hps, const Box& b, LONG upperLeft, LONG lowerRight);
// Every other pixel along the inside of `b`: the focus frame.
void DottedOutline(HPS hps, const Box& b, LONG colour);
// An antialiased disc of `radius` pixels centred on (cx, cy).
void Disc(HPS hps, double cx, double cy, double radius, LONG colour);
// The image with its lower-left pixel at `at`.
void Picture(HPS hps, POINTL at, const Image& image);

// ---- Fonts and text ---------------------------------------------------------------------

struct FontInfo {
  LONG avgCharWidth = 0;
  LONG height = 0;  // maximum baseline extent: character height and line spacing
  LONG ascent = 0;
  LONG descent = 0;
};

// The font of `hwnd` (its PP_FONTNAMESIZE font when it names a built-in one, else the system
// font); NULLHANDLE means the system font.
FontInfo Metrics(HWND hwnd);
// Sum of the advances; with `mnemonic`, '~' takes no room.
LONG TextWidth(HWND hwnd, std::string_view text, bool mnemonic = false);
// The width of the longest line of `text` (lines end at line ends only).
LONG NaturalWidth(HWND hwnd, std::string_view text);
// Height of `text` broken into lines `width` pixels wide (DT_WORDBREAK).
LONG WrappedHeight(HWND hwnd, std::string_view text, LONG width);
// Draws every line of `text` in `box` with the DT_ alignment, word-break and mnemonic flags
// in the font of the space's window; DT_ERASERECT fills the box with `back` first. Returns the
// characters drawn.
LONG DrawText(HPS hps, std::string_view text, const RECTL& box, LONG fore, LONG back, ULONG flags);

// ---- Resources --------------------------------------------------------------------------

// The bytes of a resource linked into the program ("resource module NULLHANDLE").
std::optional<std::span<const uint8_t>> FindResource(ULONG type, ULONG id);
// RT_BITMAP or RT_POINTER decoded; nothing when absent or malformed.
std::optional<Pixels> LoadImage(ULONG type, ULONG id);

}  // namespace pm::kit
