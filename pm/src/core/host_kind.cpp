// SPDX-License-Identifier: MIT
// Which kind of host window a top-level PM window is: the one rule that makes a window the
// cover (unmanaged, over the whole screen, holding the keyboard while active).
#include "core/internal.h"
#include "pm/pmwin.h"

namespace pm::core {

// A frame that asks for no decoration at all (no title bar, system menu, menu, min/max
// buttons, border of any kind, nor a task-list entry) has nothing a window manager could show
// or the user could take hold of: it is the cover, as the blank window is. Any other frame is
// a managed frame; a top-level window that is no frame (a pull-down menu) is a popup.
host::WindowKind HostKindOf(const Window& w) {
  constexpr ULONG kDecorFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINMAX |
                                FCF_SIZEBORDER | FCF_DLGBORDER | FCF_BORDER | FCF_TASKLIST;
  if (!w.isFrame) return host::WindowKind::Popup;
  if (!(w.frameFlags & kDecorFlags)) return host::WindowKind::Cover;
  return host::WindowKind::Frame;
}

}  // namespace pm::core
