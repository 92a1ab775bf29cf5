// SPDX-License-Identifier: MIT
// The predefined controls' classes: one explicit list; a control joins by adding its line here.
// The start-up code hands it to the core before WinInitialize.
#include "controls.h"
#include "kit/kit.h"
#include "pm/pmwin.h"

namespace pm::ctl {

std::span<const kit::ClassDescriptor> ControlClasses() {
  static constexpr kit::ClassDescriptor kClasses[] = {
      {0x0003, ButtonWndProc, CS_SIZEREDRAW | CS_PARENTCLIP, kit::kStateBytes},
      {0x0004, MenuWndProc, CS_SIZEREDRAW | CS_SYNCPAINT, kit::kStateBytes},
      {0x0005, StaticWndProc, CS_SIZEREDRAW | CS_PARENTCLIP, kit::kStateBytes},
      {0x0026, SliderWndProc, CS_SIZEREDRAW | CS_PARENTCLIP, kit::kStateBytes},
  };
  return kClasses;
}

}  // namespace pm::ctl
