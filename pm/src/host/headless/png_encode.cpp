// SPDX-License-Identifier: MIT
// PNG encoding: filter byte 0 on every row, zlib stream of stored blocks, CRC and Adler-32.
#include "host/headless/png_encode.h"

#include <algorithm>
#include <array>

namespace pm::host::headless {
namespace {

// Returns the running register, not the finished checksum: Chunk applies the final inversion.
// Passing an earlier result as `crc` would continue over more bytes.
uint32_t Crc(const uint8_t* p, size_t n, uint32_t crc = 0xFFFFFFFFu) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      // Bits are taken lowest first, so the polynomial is in its reflected form and the register
      // shifts right.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

void Be32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// The length counts the data alone, while the CRC covers type and data; `start` is therefore taken
// after the length is written.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Be32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Be32(out, Crc(out.data() + start, out.size() - start) ^ 0xFFFFFFFFu);
}

}  // namespace

std::vector<uint8_t> EncodePng(const Image& image, bool alpha) {
  const size_t channels = alpha ? 4 : 3;
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(image.cy) * (1 + static_cast<size_t>(image.cx) * channels));
  for (int32_t row = 0; row < image.cy; ++row) {
    raw.push_back(0);
    for (int32_t x = 0; x < image.cx; ++x) {
      const Argb p = image.pixels[static_cast<size_t>(row) * image.cx + x];
      raw.push_back(static_cast<uint8_t>(p >> 16));
      raw.push_back(static_cast<uint8_t>(p >> 8));
      raw.push_back(static_cast<uint8_t>(p));
      if (alpha) raw.push_back(static_cast<uint8_t>(p >> 24));
    }
  }
  std::vector<uint8_t> z{0x78, 0x01};
  uint32_t a = 1, b = 0;
  // The Adler sums cover the uncompressed bytes, filter bytes included. Reducing at each step
  // keeps both below 65536, so they pack into one word without overlapping.
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  size_t pos = 0;
  // A stored block's length field has 16 bits, so 70000 bytes become a block of 65535 with final
  // flag 0 and one of 4465 with flag 1. The test comes last so that empty input still yields one
  // final block.
  do {
    const size_t n = std::min<size_t>(65535, raw.size() - pos);
    z.push_back(pos + n == raw.size() ? 1 : 0);
    // Length and its complement go low byte first, unlike the big-endian fields written by Be32.
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
             raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
  } while (pos < raw.size());
  Be32(z, (b << 16) | a);

  std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  Be32(ihdr, static_cast<uint32_t>(image.cx));
  Be32(ihdr, static_cast<uint32_t>(image.cy));
  // Bit depth 8, colour type 6 (RGBA) or 2 (RGB), then the default compression and filter methods
  // and no interlacing.
  ihdr.insert(ihdr.end(), {8, static_cast<uint8_t>(alpha ? 6 : 2), 0, 0, 0});
  Chunk(out, "IHDR", ihdr);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});
  return out;
}

}  // namespace pm::host::headless
