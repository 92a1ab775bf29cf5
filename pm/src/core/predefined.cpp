// SPDX-License-Identifier: MIT
// One explicit list of the predefined classes; a control joins by adding its line here. This
// is all the core knows of the controls: their procedures and what their classes reserve.
#include "core/predefined.h"

#include "core/internal.h"
#include "ctl/controls.h"
#include "kit/kit.h"
#include "pm/pmwin.h"

namespace pm::core {

std::span<const PredefinedClass> PredefinedClasses() {
  static constexpr PredefinedClass kClasses[] = {
      {0x0001, FrameWndProc, CS_FRAME, kit::kFrameWordBytes},
      {0x0003, ctl::ButtonWndProc, CS_SIZEREDRAW | CS_PARENTCLIP, kit::kStateBytes},
      {0x0004, ctl::MenuWndProc, CS_SIZEREDRAW | CS_SYNCPAINT, kit::kStateBytes},
      {0x0005, ctl::StaticWndProc, CS_SIZEREDRAW | CS_PARENTCLIP, kit::kStateBytes},
      {0x0026, ctl::SliderWndProc, CS_SIZEREDRAW | CS_PARENTCLIP, kit::kStateBytes},
  };
  return kClasses;
}

}  // namespace pm::core
