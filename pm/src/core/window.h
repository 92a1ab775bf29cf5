// SPDX-License-Identifier: MIT
// The core's record of one PM window, and of a registered window class.
//
// Windows form a tree under the desktop. A window's rectangle is kept in its parent's
// coordinates (PM's: origin lower-left, y up). Top-level windows (children of the desktop) own a
// host window; every other window is drawn into its top-level's host window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"
#include "pm/pmtypes.h"

namespace pm::core {

struct WindowClass {
  std::string name;    // empty for the predefined classes, which are found by index
  uint32_t index = 0;  // WC_* index of a predefined class (low word), 0 otherwise
  PFNWP proc = nullptr;
  ULONG style = 0;
  ULONG windowWords = 0;
};

enum class FrameState : uint8_t { Normal, Minimized, Maximized };

struct Window {
  HWND self = NULLHANDLE;
  const WindowClass* cls = nullptr;
  PFNWP proc = nullptr;  // may differ from the class procedure once subclassed
  ULONG style = 0;
  ULONG classStyle = 0;
  ULONG id = 0;
  HWND parent = NULLHANDLE;
  HWND owner = NULLHANDLE;
  std::vector<HWND> children;  // bottom of the z-order first
  host::Rect rect;             // in the parent's coordinates
  std::string text;
  bool created = false;  // WM_CREATE has returned successfully
  // While WM_CREATE runs: the bytes of control data its creator handed over, when it said how
  // many (the dialog manager, the menus); an application's WinCreateWindow does not.
  std::optional<size_t> ctlDataBytes;
  bool destroying = false;

  // Invalid region, kept as a bounding rectangle in the window's own coordinates.
  host::Rect invalid;

  // Top-level windows only.
  host::WindowId hostWindow = 0;
  host::Insets insets;
  // The frame that was active when this window became active, whether the host's keys were
  // that frame's then (not another program's), and the window inside this one that had the
  // focus last: where the keys go back to when it goes (activation_return.cpp).
  HWND activeBefore = NULLHANDLE;
  bool keysBefore = false;
  HWND lastFocus = NULLHANDLE;

  // Frames only.
  bool isFrame = false;
  ULONG frameFlags = 0;  // FCF_*
  FrameState state = FrameState::Normal;
  host::Rect restoreRect;  // the rectangle to go back to from minimised or maximised
  HPOINTER icon = NULLHANDLE;

  // Pointer last given to the host for this top-level window.
  HPOINTER hostPointer = NULLHANDLE;

  // The bytes its class reserves; the predefined controls keep their state here.
  std::vector<uint8_t> windowWords;
  std::string fontName;  // PP_FONTNAMESIZE, empty for the system font
};

}  // namespace pm::core
