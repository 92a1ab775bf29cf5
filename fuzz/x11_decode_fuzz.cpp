// SPDX-License-Identifier: MIT
// libFuzzer target: what the X11 host reads by hand from replies and properties. The first
// byte picks the decoder (the formats reply, a property with the format in the second byte,
// the keymap's key bits); the rest is the server's or the window manager's bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "host/x11/x11_decode.h"

using namespace pm::host::x11;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::span<const uint8_t> all{data, size};
  switch (data[0] % 3) {
    case 0:
      FindFormats(all.subspan(1), 0x21);
      break;
    case 1: {
      const PropertyValue v{data[1], all.subspan(2)};
      for (const pm::host::Size screen : {pm::host::Size{1024, 768}, pm::host::Size{0, 0}}) {
        if (const auto e = FrameExtents(v, screen)) {
          for (int32_t side : {e->left, e->right}) {
            if (side < 0 || side > screen.cx) __builtin_trap();
          }
          for (int32_t side : {e->top, e->bottom}) {
            if (side < 0 || side > screen.cy) __builtin_trap();
          }
        }
      }
      WmState(v);
      HasAtom(v, 0x1A5);
      break;
    }
    default:
      HeldKeys(all.subspan(1));
      break;
  }
  return 0;
}
