// One explicit list of the predefined classes; a control joins by adding its line here.
#include "core/predefined.h"

#include "core/internal.h"
#include "ctl/controls.h"
#include "pm/pmwin.h"

namespace pm::core {

std::span<const PredefinedClass> PredefinedClasses() {
  static constexpr PredefinedClass kClasses[] = {
      {0x0001, FrameWndProc, CS_FRAME},
      {0x0003, ctl::ButtonWndProc, CS_SIZEREDRAW | CS_PARENTCLIP},
      {0x0005, ctl::StaticWndProc, CS_SIZEREDRAW | CS_PARENTCLIP},
  };
  return kClasses;
}

}  // namespace pm::core
