// SPDX-License-Identifier: MIT
// Window classes: the application's, registered by name, and the predefined ones, registered
// when the anchor block is created: the core's own frame class, and the controls' table that
// the start-up code installed (UseClasses). The core knows no control by itself.
#include <cstring>

#include "core/internal.h"
#include "kit/kit.h"
#include "pm/pmwin.h"

namespace pm::core {
namespace {

std::span<const kit::ClassDescriptor>& ClassesSlot() {
  static std::span<const kit::ClassDescriptor> table;
  return table;
}

constexpr kit::ClassDescriptor kFrameClass{0x0001, FrameWndProc, CS_FRAME, kit::kFrameWordBytes};

void Register(Context& c, const kit::ClassDescriptor& p) {
  auto cls = std::make_unique<WindowClass>();
  cls->index = p.index;
  cls->proc = p.proc;
  cls->style = p.style;
  cls->windowWords = p.windowWords;
  c.classes.push_back(std::move(cls));
}

}  // namespace

void UseClasses(std::span<const kit::ClassDescriptor> table) { ClassesSlot() = table; }

void RegisterPredefinedClasses(Context& c) {
  Register(c, kFrameClass);
  for (const kit::ClassDescriptor& p : ClassesSlot()) {
    // The frame is the core's; a table entry without a procedure is no class.
    if (p.index == kFrameClass.index || !p.proc) continue;
    Register(c, p);
  }
}

}  // namespace pm::core

using namespace pm::core;
namespace host = pm::host;

BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                      ULONG cbWindowData) {
  Context* c = Ctx();
  if (!c || c->hab != hab || !pszClassName || !pfnWndProc) return FALSE;
  const auto value = reinterpret_cast<std::uintptr_t>(pszClassName);
  if ((value & 0xFFFF0000u) == 0xFFFF0000u) return FALSE;  // predefined classes stay as they are
  if (std::strlen(pszClassName) == 0) return FALSE;
  for (auto& cls : c->classes) {
    if (cls->index == 0 && cls->name == pszClassName) {
      // Registering again replaces the procedure and style for windows created from now on.
      cls->proc = pfnWndProc;
      cls->style = flStyle;
      cls->windowWords = cbWindowData;
      return TRUE;
    }
  }
  auto cls = std::make_unique<WindowClass>();
  cls->name = pszClassName;
  cls->proc = pfnWndProc;
  cls->style = flStyle;
  cls->windowWords = cbWindowData;
  c->classes.push_back(std::move(cls));
  return TRUE;
}
