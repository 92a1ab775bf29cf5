// SPDX-License-Identifier: MIT
// X errors: the few that are part of normal life go unsaid, every other kind is told once on
// stderr. Errors arrive while Xlib reads, often before the events that explain them (a window
// destroyed by another client, then our request on it), so they are kept and told after the
// events that came with them have been dispatched.
#pragma once

#include <X11/Xlib.h>

namespace pm::host::x11 {

// Installs the handler for a new connection: nothing kept, told, checked or gone yet.
void StartErrors();
// The requests from serial `first` on are checked: their errors are only counted.
void BeginChecked(Display* dpy, unsigned long first);
// Ends the check; whether any checked request failed.
bool EndChecked();
// A resource of ours that another client destroyed (a window, and the picture that went with
// it): errors that name it follow from that and are expected.
void NoteGone(unsigned long id);
// Tells each error kept since the last call that is neither expected nor of a kind already
// told: one line, with the error's text and the request.
void TellErrors(Display* dpy);

// Whether the request and the error are a pair that normal life produces.
bool ExpectedPair(unsigned char request, unsigned char error);

}  // namespace pm::host::x11
