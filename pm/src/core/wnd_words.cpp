// SPDX-License-Identifier: MIT
// Window words: the bytes a window's class reserves, read and written by index, plus the
// reserved indexes for the id and the style; and subclassing. Controls keep their typed state
// here (a pointer in their words), as PM's own controls do.
#include <cstring>

#include "core/internal.h"
#include "pm/pmwin.h"

using namespace pm::core;

namespace {

Window* Get(HWND hwnd) {
  Context* c = Ctx();
  return c ? c->windows.Get(hwnd) : nullptr;
}

// The `n` bytes at `index`, or null when they lie outside the class's words.
uint8_t* Bytes(Window& w, LONG index, size_t n) {
  if (index < 0 || static_cast<size_t>(index) + n > w.windowWords.size()) return nullptr;
  return w.windowWords.data() + index;
}

// A value of the class's words; 0 outside them.
template <typename T>
T Read(Window& w, LONG index) {
  T v{};
  if (const uint8_t* p = Bytes(w, index, sizeof v)) std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename T>
BOOL Write(Window& w, LONG index, T value) {
  uint8_t* p = Bytes(w, index, sizeof value);
  if (!p) return FALSE;
  std::memcpy(p, &value, sizeof value);
  return TRUE;
}

// A top-level frame keeps the window that gets its focus back (activation_return.cpp).
bool SavesFocus(const Window& w) { return w.isFrame && w.parent == HWND_DESKTOP; }

void StyleChanged(Window& w, ULONG before) {
  // Visibility and enabling have calls of their own with their side effects; the rest of the
  // style is plain data, but a control that draws from it must be repainted.
  if (before != w.style) InvalidateTree(*Ctx(), w, Bounds(w));
}

}  // namespace

USHORT WinQueryWindowUShort(HWND hwnd, LONG index) {
  Window* w = Get(hwnd);
  if (!w) return 0;
  if (index == QWS_ID) return static_cast<USHORT>(w->id);
  return Read<USHORT>(*w, index);
}

ULONG WinQueryWindowULong(HWND hwnd, LONG index) {
  Window* w = Get(hwnd);
  if (!w) return 0;
  if (index == QWL_STYLE) return w->style;
  if (index == QWL_HWNDFOCUSSAVE && SavesFocus(*w)) return w->lastFocus;
  return Read<ULONG>(*w, index);
}

PVOID WinQueryWindowPtr(HWND hwnd, LONG index) {
  Window* w = Get(hwnd);
  return w ? Read<PVOID>(*w, index) : nullptr;
}

BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID value) {
  Window* w = Get(hwnd);
  return w ? Write(*w, index, value) : FALSE;
}

BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT value) {
  Window* w = Get(hwnd);
  if (!w) return FALSE;
  if (index == QWS_ID) {
    w->id = value;
    return TRUE;
  }
  return Write(*w, index, value);
}

BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG value) {
  Window* w = Get(hwnd);
  if (!w) return FALSE;
  if (index == QWL_STYLE) {
    const ULONG before = w->style;
    w->style = value;
    StyleChanged(*w, before);
    return TRUE;
  }
  if (index == QWL_HWNDFOCUSSAVE && SavesFocus(*w)) {
    // Only a window inside the frame, or none (its client then).
    Context& c = *Ctx();
    if (value != NULLHANDLE && c.TopLevelOf(c.windows.Get(value)) != w) return FALSE;
    w->lastFocus = value;
    return TRUE;
  }
  return Write(*w, index, value);
}

BOOL WinSetWindowBits(HWND hwnd, LONG index, ULONG flData, ULONG flMask) {
  const ULONG before = WinQueryWindowULong(hwnd, index);
  return WinSetWindowULong(hwnd, index, (before & ~flMask) | (flData & flMask));
}

PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
  Window* w = Get(hwnd);
  if (!w || !pfnwp) return nullptr;
  const PFNWP old = w->proc;
  w->proc = pfnwp;
  return old;
}
