// SPDX-License-Identifier: MIT
// What the X11 host reads by hand from the bytes of replies and properties, as pure functions
// over spans: nothing here needs a connection, so tests and the fuzzer call them directly.
// Every count and value comes from another program (the server, the window manager) and is
// checked against the bytes there are; 32-bit items are CARDINALs or atoms (unsigned), and
// sizes are kept within the screen before anything is computed with them.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <span>

#include "host/host.h"

namespace pm::host::x11 {

// The rendering extension's picture formats the host draws with; 0 for each one the server
// lacks.
struct PictFormats {
  uint32_t a8 = 0;      // alpha only: glyph masks
  uint32_t argb32 = 0;  // 8-bit alpha, red, green, blue: images and cursors
  uint32_t visual = 0;  // the default visual's: windows
};

// Finds the formats in a QueryPictFormats reply (all of it, header included); all 0 when the
// reply is shorter than its counts say.
PictFormats FindFormats(std::span<const uint8_t> reply, uint32_t visual);

// A property's value as GetProperty returns it: its format (8, 16 or 32; 0 when absent) and
// its bytes.
struct PropertyValue {
  uint8_t format = 0;
  std::span<const uint8_t> bytes;
  // The 32-bit items there are (none unless the format is 32).
  size_t Count32() const { return format == 32 ? bytes.size() / 4 : 0; }
  uint32_t Item32(size_t i) const;
};

// _NET_FRAME_EXTENTS (left, right, top, bottom): each side at most the screen's extent in its
// direction; nothing when there are fewer than four CARDINALs.
std::optional<Insets> FrameExtents(const PropertyValue& v, Size screen);
// WM_STATE's state (WithdrawnState, NormalState, IconicState...); nothing when absent.
std::optional<uint32_t> WmState(const PropertyValue& v);
// Whether a list of atoms (_NET_WM_STATE) holds `atom`.
bool HasAtom(const PropertyValue& v, uint32_t atom);

// The keys a QueryKeymap reply's 32 bytes of key bits say are held (bit k: key code k); none
// when there are fewer bytes.
std::bitset<256> HeldKeys(std::span<const uint8_t> keys);

}  // namespace pm::host::x11
