// Finding and decoding the image of an icon or bitmap static. Bitmaps come from the linked
// resource table through the bitmap reader; icons through WinLoadPointer, so they share the
// pointer loader. Decoded at each paint: a static is painted rarely.
#include "ctl/static_image.h"

#include "core/internal.h"
#include "pm/pm.h"
#include "res/bitmap.h"
#include "res/table.h"

namespace pm::ctl {

std::optional<uint16_t> ResourceIdOf(std::string_view text) {
  if (text.size() >= 2 && static_cast<uint8_t>(text[0]) == 0xFF) {
    const uint16_t lo = static_cast<uint8_t>(text[1]);
    const uint16_t hi = text.size() >= 3 ? static_cast<uint8_t>(text[2]) : 0;
    return static_cast<uint16_t>(lo | (hi << 8));
  }
  if (text.size() < 2 || text.size() > 6 || text[0] != '#') return std::nullopt;
  uint32_t id = 0;
  for (char ch : text.substr(1)) {
    if (ch < '0' || ch > '9') return std::nullopt;
    id = id * 10 + static_cast<uint32_t>(ch - '0');
  }
  if (id > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(id);
}

std::optional<StaticImage> LoadStaticImage(ULONG kind, std::string_view text) {
  const std::optional<uint16_t> id = ResourceIdOf(text);
  if (!id) return std::nullopt;
  if (kind == SS_BITMAP) {
    const auto bytes = res::FindResource(RT_BITMAP, *id);
    if (!bytes) return std::nullopt;
    auto bitmap = res::ReadBitmap(*bytes);
    if (!bitmap) return std::nullopt;
    return StaticImage{bitmap->cx, bitmap->cy, std::move(bitmap->pixels)};
  }
  core::Context* c = core::Ctx();
  if (!c) return std::nullopt;
  const HPOINTER icon = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, *id);
  const core::PointerShape* shape = c->pointers.Get(icon);
  if (!shape) return std::nullopt;
  StaticImage image{shape->cx, shape->cy, shape->pixels};
  WinDestroyPointer(icon);
  return image;
}

}  // namespace pm::ctl
