// SPDX-License-Identifier: MIT
// Window classes: the application's, registered by name, and the predefined ones (frame and
// controls), registered from one explicit table when the anchor block is created.
#include <cstring>

#include "core/internal.h"
#include "core/predefined.h"
#include "pm/pmwin.h"

namespace pm::core {

void RegisterPredefinedClasses(Context& c) {
  for (const PredefinedClass& p : PredefinedClasses()) {
    auto cls = std::make_unique<WindowClass>();
    cls->index = p.index;
    cls->proc = p.proc;
    cls->style = p.style;
    cls->windowWords = p.windowWords;
    c.classes.push_back(std::move(cls));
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
