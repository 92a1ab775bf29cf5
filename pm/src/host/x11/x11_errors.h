// SPDX-License-Identifier: MIT
// X errors: the few that are part of normal life go unsaid, every other kind is told once on
// stderr. The errors of requests without a reply come in the event queue, often before the
// events that explain them (a window destroyed by another client, then our request on it), so
// they are kept and told after the events that came with them have been dispatched. Requests
// whose outcome matters (window creation, grabs) are checked where they are made instead.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>

namespace pm::host::x11 {

// A new connection: nothing kept, told or gone yet.
void StartErrors();
// An error from the event queue: kept unless it is expected.
void KeepError(const xcb_generic_error_t& e);
// A resource of ours that another client destroyed (a window, and the picture that went with
// it): errors that name it follow from that and are expected.
void NoteGone(uint32_t id);
// Tells each error kept since the last call that is neither expected nor of a kind already
// told: one line, with the error's name and the request.
void TellErrors();

// Whether the request and the error are a pair that normal life produces.
bool ExpectedPair(uint8_t request, uint8_t error);
// The core protocol's name and meaning of an error code ("BadWindow (...)"), or nullptr for
// an extension's.
const char* CoreErrorText(uint8_t error);

}  // namespace pm::host::x11
