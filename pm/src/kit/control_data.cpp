// SPDX-License-Identifier: MIT
// Control data with its length: from the creator (the dialog manager, a menu making its
// pull-downs) through the window's record to the control's WM_CREATE.
#include "core/internal.h"
#include "kit/kit.h"

namespace pm::kit {

HWND CreateWindowWithData(HWND parent, PCSZ cls, PCSZ name, ULONG style, LONG x, LONG y, LONG cx,
                          LONG cy, HWND owner, HWND behind, ULONG id,
                          std::span<const uint8_t> ctlData, PVOID presParams) {
  PVOID data = ctlData.empty() ? nullptr : const_cast<uint8_t*>(ctlData.data());
  return core::CreateWindowWith(parent, cls, name, style, x, y, cx, cy, owner, behind, id, data,
                                ctlData.size(), presParams);
}

std::optional<size_t> ControlDataBytes(HWND hwnd) {
  core::Context* c = core::Ctx();
  const core::Window* w = c ? c->windows.Get(hwnd) : nullptr;
  return w ? w->ctlDataBytes : std::nullopt;
}

}  // namespace pm::kit
