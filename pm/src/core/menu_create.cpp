// SPDX-License-Identifier: MIT
// WinLoadMenu and WinCreateMenu: a WC_MENU window built from a menu template, from the linked
// resources or from memory. The menu control reads the template itself (its control data).
#include "core/internal.h"
#include "pm/pm.h"
#include "res/table.h"

using namespace pm::core;

namespace {

HWND CreateMenu(HWND hwndParent, const void* tmpl, std::optional<size_t> bytes) {
  Context* c = Ctx();
  if (!c || !tmpl) return NULLHANDLE;
  Window* parent = c->windows.Get(hwndParent);
  if (!parent) return NULLHANDLE;
  const ULONG style = WS_VISIBLE | (parent->isFrame ? MS_ACTIONBAR : 0);
  const HWND menu = CreateWindowWith(hwndParent, WC_MENU, nullptr, style, 0, 0, 0, 0, hwndParent,
                                     HWND_TOP, FID_MENU, const_cast<void*>(tmpl), bytes, nullptr);
  // A frame makes room for its new bar at once.
  if (Window* frame = c->windows.Get(hwndParent); menu && frame && frame->isFrame)
    LayoutFrame(*c, *frame);
  return menu;
}

}  // namespace

HWND WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu) {
  if (hmod != NULLHANDLE || idMenu > 0xFFFF) return NULLHANDLE;  // only the program's own
  const auto bytes = pm::res::FindResource(RT_MENU, static_cast<uint16_t>(idMenu));
  // The menu checks the template's length word against the resource's size.
  if (!bytes || bytes->empty()) return NULLHANDLE;
  return CreateMenu(hwndFrame, bytes->data(), bytes->size());
}

// The application's own template, taken at its length word.
HWND WinCreateMenu(HWND hwndParent, PVOID lpmt) {
  return CreateMenu(hwndParent, lpmt, std::nullopt);
}
