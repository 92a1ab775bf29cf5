// SPDX-License-Identifier: MIT
// Saving what the headless desktop shows as a PNG file, for tests and demos.
#include <cstdio>
#include <memory>
#include <vector>

#include "host/headless/headless_host.h"
#include "host/headless/png_encode.h"

namespace pm::host::headless {

bool SavePngFile(const std::string& path, const Raster& r) {
  const std::vector<uint8_t> out = EncodePng({r.cx(), r.cy(), r.pixels()}, false);
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!f) return false;
  return std::fwrite(out.data(), 1, out.size(), f.get()) == out.size();
}

bool HeadlessHost::SavePng(const std::string& path) const {
  return SavePngFile(path, Screenshot());
}

}  // namespace pm::host::headless
