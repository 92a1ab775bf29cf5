// SPDX-License-Identifier: MIT
// noctra-icon: the program's icon (pointer resource 201, an OS/2 pointer file) as a PNG with
// transparency, for the desktop entry. Read with the program's own pointer reader, so the
// desktop shows the pixels the frame shows.
//
//   noctra-icon <pointer file> <png file>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "host/headless/png_encode.h"
#include "res/bitmap.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: noctra-icon <pointer file> <png file>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
    return 1;
  }
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  const auto pointer = pm::res::ReadPointer(bytes);
  if (!pointer) {
    std::fprintf(stderr, "%s: %s\n", argv[1], pointer.error().c_str());
    return 1;
  }
  const std::vector<uint8_t> png = pm::host::headless::EncodePng(pointer->View(), true);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
    return 1;
  }
  return 0;
}
