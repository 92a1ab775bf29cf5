// SPDX-License-Identifier: MIT
// Fields are in the client's byte order: XCB asks the server for it, and the server swaps.
#include "host/x11/x11_decode.h"

#include <xcb/render.h>

#include <algorithm>
#include <cstring>

namespace pm::host::x11 {
namespace {

template <typename T>
T At(std::span<const uint8_t> b, size_t offset) {
  T v{};
  if (offset <= b.size() && sizeof v <= b.size() - offset)
    std::memcpy(&v, b.data() + offset, sizeof v);
  return v;
}

constexpr size_t kFormatSize = 28;  // id, type, depth, the channels' shifts and masks, colormap

struct Channels {
  uint16_t red, redMask, green, greenMask, blue, blueMask, alpha, alphaMask;
};

Channels ChannelsAt(std::span<const uint8_t> f) {
  return {At<uint16_t>(f, 8),  At<uint16_t>(f, 10), At<uint16_t>(f, 12), At<uint16_t>(f, 14),
          At<uint16_t>(f, 16), At<uint16_t>(f, 18), At<uint16_t>(f, 20), At<uint16_t>(f, 22)};
}

// The standard formats: the first direct format of the server's list that has their layout.
bool IsA8(std::span<const uint8_t> f) {
  // Where the colour channels would sit does not matter when they have no bits.
  const Channels c = ChannelsAt(f);
  return f[4] == XCB_RENDER_PICT_TYPE_DIRECT && f[5] == 8 && c.redMask == 0 && c.greenMask == 0 &&
         c.blueMask == 0 && c.alpha == 0 && c.alphaMask == 0xFF;
}

bool IsArgb32(std::span<const uint8_t> f) {
  const Channels c = ChannelsAt(f);
  return f[4] == XCB_RENDER_PICT_TYPE_DIRECT && f[5] == 32 && c.red == 16 && c.redMask == 0xFF &&
         c.green == 8 && c.greenMask == 0xFF && c.blue == 0 && c.blueMask == 0xFF &&
         c.alpha == 24 && c.alphaMask == 0xFF;
}

}  // namespace

PictFormats FindFormats(std::span<const uint8_t> reply, uint32_t visual) {
  if (reply.size() < 32) return {};
  const size_t formats = At<uint32_t>(reply, 8);
  const size_t screens = At<uint32_t>(reply, 12);
  size_t at = 32;
  auto room = [&](size_t count, size_t size) {
    return count <= (reply.size() - at) / size;  // no overflow, whatever the counts
  };
  if (!room(formats, kFormatSize)) return {};
  PictFormats found;
  for (size_t i = 0; i < formats; ++i, at += kFormatSize) {
    const auto f = reply.subspan(at, kFormatSize);
    if (found.a8 == 0 && IsA8(f)) found.a8 = At<uint32_t>(f, 0);
    if (found.argb32 == 0 && IsArgb32(f)) found.argb32 = At<uint32_t>(f, 0);
  }
  // Screens: a count of depths and a fallback format; each depth a count of visuals; each visual
  // its id and format.
  for (size_t s = 0; s < screens; ++s) {
    if (!room(1, 8)) return {};
    const size_t depths = At<uint32_t>(reply, at);
    at += 8;
    for (size_t d = 0; d < depths; ++d) {
      if (!room(1, 8)) return {};
      const size_t visuals = At<uint16_t>(reply, at + 2);
      at += 8;
      if (!room(visuals, 8)) return {};
      for (size_t v = 0; v < visuals; ++v, at += 8) {
        if (found.visual == 0 && At<uint32_t>(reply, at) == visual)
          found.visual = At<uint32_t>(reply, at + 4);
      }
    }
  }
  return found;
}

uint32_t PropertyValue::Item32(size_t i) const {
  return i < Count32() ? At<uint32_t>(bytes, i * 4) : 0;
}

std::optional<Insets> FrameExtents(const PropertyValue& v, Size screen) {
  if (v.Count32() < 4) return std::nullopt;
  // Compared as unsigned: a CARDINAL past INT32_MAX is no negative extent.
  auto side = [&](size_t i, int32_t limit) {
    return static_cast<int32_t>(
        std::min<uint32_t>(v.Item32(i), static_cast<uint32_t>(std::max(0, limit))));
  };
  return Insets{side(0, screen.cx), side(1, screen.cx), side(2, screen.cy), side(3, screen.cy)};
}

std::optional<uint32_t> WmState(const PropertyValue& v) {
  if (v.Count32() < 1) return std::nullopt;
  return v.Item32(0);
}

bool HasAtom(const PropertyValue& v, uint32_t atom) {
  for (size_t i = 0; i < v.Count32(); ++i) {
    if (v.Item32(i) == atom) return true;
  }
  return false;
}

std::bitset<256> HeldKeys(std::span<const uint8_t> keys) {
  std::bitset<256> held;
  if (keys.size() < 32) return held;
  for (size_t kc = 0; kc < 256; ++kc) held[kc] = (keys[kc / 8] >> (kc % 8)) & 1;
  return held;
}

}  // namespace pm::host::x11
