// SPDX-License-Identifier: MIT
#include "wayland/shot.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace wltest {

bool Shot::All(int x, int y, int w, int h, uint32_t colour) const {
  // An empty screenshot or a rectangle reaching past its edges counts as no match, so a poll for
  // black cannot pass on a failed capture.
  if (Empty() || x < 0 || y < 0 || x + w > cx || y + h > cy) return false;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (At(i, j) != colour) return false;
  return true;
}

bool Differs(const Shot& a, const Shot& b, int x, int y, int cx, int cy) {
  if (a.Empty() || b.Empty()) return false;
  for (int j = y; j < y + cy; ++j)
    for (int i = x; i < x + cx; ++i)
      if (a.At(i, j) != b.At(i, j)) return true;
  return false;
}

Shot Grim(const std::string& png) {
  if (!png.empty()) {
    // A capture of its own, taken before the one read below, so the two may differ.
    const std::string keep = "grim '" + png + "' 2>/dev/null";
    if (std::system(keep.c_str()) != 0) return {};
  }
  // PPM: "P6\n<w> <h>\n255\n" and the bytes.
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen("grim -t ppm - 2>/dev/null", "r"), pclose);
  if (!p) return {};
  Shot s;
  int max = 0;
  if (std::fscanf(p.get(), "P6 %d %d %d", &s.cx, &s.cy, &max) != 3 || max != 255) return {};
  // Takes just the one whitespace byte after 255; a trailing space in the fscanf format would also
  // swallow leading pixel bytes such as 0x20 or 0x0A.
  std::fgetc(p.get());
  s.rgb.resize(static_cast<size_t>(s.cx) * s.cy);
  // Bytes FF 80 00 become 0xFF8000; a short read discards the whole shot.
  for (auto& px : s.rgb) {
    unsigned char c[3];
    if (std::fread(c, 1, 3, p.get()) != 3) return {};
    px = (uint32_t{c[0]} << 16) | (uint32_t{c[1]} << 8) | c[2];
  }
  return s;
}

}  // namespace wltest
