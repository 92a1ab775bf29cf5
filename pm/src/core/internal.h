// SPDX-License-Identifier: MIT
// Functions the core's files share among themselves. Nothing here is part of the PM API.
#pragma once

#include <memory>
#include <vector>

#include "core/context.h"

namespace pm::core {

std::unique_ptr<Context>& ContextSlot();
void RunCreatedHook(Context& c);

// Geometry helpers (host::Rect: lower-left + extent).
// The rectangle as a window keeps it: inside what a host can represent (host::kCoordLimit),
// the size first, then the position. Every rectangle a window is given passes through here.
host::Rect Representable(const host::Rect& r);
host::Rect Intersect(const host::Rect& a, const host::Rect& b);
host::Rect Union(const host::Rect& a, const host::Rect& b);
inline host::Rect Bounds(const Window& w) { return {0, 0, w.rect.cx, w.rect.cy}; }

// The window's lower-left corner in its top-level window's host content coordinates.
host::Point ContentOrigin(Context& c, const Window& w);
// True when the window and every ancestor up to the desktop is visible.
bool IsShowing(Context& c, const Window& w);
bool IsEnabledTree(Context& c, const Window& w);

// Adds `area` (window coordinates) to the invalid region of `w` and of the children it covers.
void InvalidateTree(Context& c, Window& w, const host::Rect& area);

// Sends a message straight to a window procedure; 0 for an unknown window.
MRESULT Send(Context& c, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
bool Post(Context& c, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// One retrieval step of WinGetMsg: fills `out` and returns true, or false when the host gave
// nothing yet (the caller loops). Shared by the main loop and the modal loops.
void GetNext(Context& c, QMSG& out);
MRESULT Dispatch(Context& c, const QMSG& m);

// Input from the host.
void QueueKey(Context& c, host::WindowId w, const host::KeyEvent& key);
void QueuePointer(Context& c, host::WindowId w, host::Point at);
void QueueButton(Context& c, host::WindowId w, int button, bool down, host::Point at);
// A key goes to the window that has the focus when it is taken from the queue, not when it
// came: keys typed ahead follow the focus that earlier ones moved (F10, then Down, then Enter).
void RouteKey(Context& c, QMSG& m);
// After windows appear, move or vanish under the pointer: let the window now under it know.
// RecheckPointer only marks it; the queue does it once, before it next hands out input (after
// the paints when no input waits), so a burst of window changes costs one pointer query.
void RecheckPointer(Context& c);
void SynthesizePointerMove(Context& c);

// Windows.
// WinCreateWindow with the length of the control data when the creator knows it (nullopt: the
// caller's own structure, taken at its word as PM takes it).
HWND CreateWindowWith(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y,
                      LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id,
                      PVOID pCtlData, std::optional<size_t> ctlDataBytes, PVOID pPresParams);
void DestroyTree(Context& c, Window& w);
void LayoutFrame(Context& c, Window& frame);
void ApplyRect(Context& c, Window& w, const host::Rect& r, bool tellHost);
void SetFocusTo(Context& c, HWND hwnd);
// Activation (activation_return.cpp). MakeActive makes `top` the active window and remembers
// the one it follows, and whether that one had the host's keys; `askHost` says the host is
// asked for the keys too. NoteFocus remembers where the focus is in its top-level window;
// ReturnActivation activates the frame that the active window followed (`before`) again, with
// the focus where it last was, when it can take the keys; the host is asked for them only when
// that frame had them (`hadKeys`), so another program's keys stay where they are. It is called
// once the active window is destroyed or hidden, when nothing else became active meanwhile (its
// WM_DESTROY or WM_SHOW may have activated another, which keeps the keys).
void MakeActive(Context& c, Window& top, bool askHost);
void NoteFocus(Context& c, HWND hwnd);
void ReturnActivation(Context& c, HWND before, bool hadKeys);
// WinSetActiveWindow, with the host asked for the keys or not (`askHost`).
BOOL ActivateWindow(Context& c, HWND hwnd, bool askHost);
HWND ClientOf(Context& c, const Window& frame);
HWND ChildWithId(Context& c, const Window& w, ULONG id);
// Puts `hwnd` into a sibling list: at the top, the bottom, or just below `behind`.
void PlaceInZOrder(std::vector<HWND>& siblings, HWND hwnd, HWND behind);
// A frame's new show state with its style bits; leaving Normal keeps `normal` for the restore.
void SetFrameState(Window& frame, FrameState state, const host::Rect& normal);
host::Decor DecorFromFlags(ULONG fcf);
// The kind of host window a top-level window gets (host_kind.cpp: the rule of the cover).
host::WindowKind HostKindOf(const Window& w);
// The program's name for its windows' class (program_name.cpp).
std::string_view ProgramName();

// Timers.
void DropTimersOf(Context& c, HWND hwnd);
bool NextTimerDeadline(Context& c, uint32_t now, uint32_t& deadline);
bool TakeDueTimer(Context& c, uint32_t now, QMSG& out);

// Predefined window classes (frame, controls), registered at WinInitialize.
void RegisterPredefinedClasses(Context& c);
MRESULT FrameWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Colour index (CLR_*) to ARGB.
host::Argb ColourOf(LONG index);

// Pointers.
HPOINTER AddPointer(Context& c, PointerShape shape);
void ApplyPointer(Context& c);

}  // namespace pm::core
