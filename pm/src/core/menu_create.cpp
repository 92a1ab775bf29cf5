// SPDX-License-Identifier: MIT
// WinLoadMenu and WinCreateMenu: a WC_MENU window built from a menu template, from the linked
// resources or from memory. The menu control reads the template itself (its control data).
#include "core/internal.h"
#include "pm/pm.h"
#include "res/table.h"

using namespace pm::core;

namespace {

HWND CreateMenu(HWND hwndParent, const void* tmpl) {
  Context* c = Ctx();
  if (!c || !tmpl) return NULLHANDLE;
  Window* parent = c->windows.Get(hwndParent);
  if (!parent) return NULLHANDLE;
  const ULONG style = WS_VISIBLE | (parent->isFrame ? MS_ACTIONBAR : 0);
  const HWND menu = WinCreateWindow(hwndParent, WC_MENU, nullptr, style, 0, 0, 0, 0, hwndParent,
                                    HWND_TOP, FID_MENU, const_cast<void*>(tmpl), nullptr);
  // A frame makes room for its new bar at once.
  if (Window* frame = c->windows.Get(hwndParent); menu && frame && frame->isFrame)
    LayoutFrame(*c, *frame);
  return menu;
}

}  // namespace

HWND WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu) {
  if (hmod != NULLHANDLE || idMenu > 0xFFFF) return NULLHANDLE;  // only the program's own
  const auto bytes = pm::res::FindResource(RT_MENU, static_cast<uint16_t>(idMenu));
  // The menu reads as many bytes as the template's length word says: no more than there are.
  if (!bytes || bytes->size() < 4) return NULLHANDLE;
  const auto& b = *bytes;
  const uint32_t cb = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
  if (cb > b.size()) return NULLHANDLE;
  return CreateMenu(hwndFrame, b.data());
}

HWND WinCreateMenu(HWND hwndParent, PVOID lpmt) { return CreateMenu(hwndParent, lpmt); }
