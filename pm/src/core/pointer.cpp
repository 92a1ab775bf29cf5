// SPDX-License-Identifier: MIT
// Pointers: loaded from the linked resources, kept as ARGB images, and given to the host for the
// host window the pointer is over. The host is told only when the shape there changes.
#include "core/internal.h"
#include "pm/pm.h"
#include "core/pointer_load.h"

namespace pm::core {

HPOINTER AddPointer(Context& c, PointerShape shape) {
  return c.pointers.Add(std::make_unique<PointerShape>(std::move(shape)));
}

void ApplyPointer(Context& c) {
  Window* top = c.FindTopLevel(c.pointerWindow);
  if (!top || top->hostPointer == c.current) return;
  top->hostPointer = c.current;
  const PointerShape* shape = c.pointers.Get(c.current);
  if (!shape || shape->system) {
    c.host.SetCursor(top->hostWindow, {}, {});
  } else {
    c.host.SetCursor(top->hostWindow, shape->image(), shape->hotSpot);
  }
}

}  // namespace pm::core

using namespace pm::core;
namespace host = pm::host;

HPOINTER WinLoadPointer(HWND hwndDesktop, HMODULE hmod, ULONG idres) {
  Context* c = Ctx();
  if (!c || hwndDesktop != HWND_DESKTOP || hmod != NULLHANDLE) return NULLHANDLE;
  PointerShape shape;
  if (!LoadPointerResource(static_cast<uint16_t>(idres), shape)) return NULLHANDLE;
  return AddPointer(*c, std::move(shape));
}

BOOL WinDestroyPointer(HPOINTER hptr) {
  Context* c = Ctx();
  if (!c) return FALSE;
  PointerShape* p = c->pointers.Get(hptr);
  if (!p || p->system) return FALSE;
  if (c->current == hptr) c->current = c->arrow;
  c->pointers.Remove(hptr);
  return TRUE;
}

BOOL WinSetPointer(HWND hwndDesktop, HPOINTER hptrNew) {
  Context* c = Ctx();
  if (!c || hwndDesktop != HWND_DESKTOP) return FALSE;
  if (hptrNew != NULLHANDLE && !c->pointers.Get(hptrNew)) return FALSE;
  c->current = hptrNew;
  ApplyPointer(*c);
  return TRUE;
}

HPOINTER WinQueryPointer(HWND hwndDesktop) {
  Context* c = Ctx();
  if (!c || hwndDesktop != HWND_DESKTOP) return NULLHANDLE;
  return c->current;
}
