// SPDX-License-Identifier: MIT
// The committed pointer and bitmap files: the generator reproduces them exactly, and their
// bytes carry the layouts, sizes, masks and colours the program relies on. The bytes are
// decoded here, independently of the program's own bitmap reader.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes Committed(const char* name) { return ReadFile(fs::path(NOCTRA_RES_DIR) / name); }

// Little-endian fields, bounds-checked: a short file fails the test instead of reading past it.
std::uint32_t U16(std::span<const std::uint8_t> b, std::size_t at) {
  if (at + 2 > b.size()) {
    ADD_FAILURE() << "read past the end at " << at;
    return 0;
  }
  return b[at] | (b[at + 1] << 8);
}
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
  return U16(b, at) | (U16(b, at + 2) << 16);
}
std::string Tag(std::span<const std::uint8_t> b, std::size_t at) {
  return at + 2 <= b.size() ? std::string{char(b[at]), char(b[at + 1])} : std::string{};
}

// A decoded 32 x 32 colour pointer, rows top first as seen on the screen.
struct Pointer {
  std::array<std::array<bool, 32>, 32> and_bit{};
  std::array<std::array<bool, 32>, 32> xor_bit{};
  std::array<std::array<std::uint8_t, 32>, 32> index{};
  std::array<std::array<std::uint8_t, 3>, 16> rgb{};  // R, G, B

  int Opaque() const {
    int n = 0;
    for (const auto& row : and_bit)
      for (bool b : row) n += b ? 0 : 1;
    return n;
  }
};

Pointer DecodePointer(std::span<const std::uint8_t> b) {
  Pointer p;
  if (b.size() != 874) return p;
  for (int row = 0; row < 32; ++row) {
    const int screen_row = 31 - row;  // stored bottom row first
    for (int x = 0; x < 32; ++x) {
      const auto bit = [&](std::size_t row_at) { return (b[row_at + x / 8] >> (7 - x % 8)) & 1; };
      p.xor_bit[screen_row][x] = bit(106 + row * 4);
      p.and_bit[screen_row][x] = bit(106 + (32 + row) * 4);
      const std::uint8_t byte = b[362 + row * 16 + x / 2];
      p.index[screen_row][x] = x % 2 == 0 ? byte >> 4 : byte & 0x0F;
    }
  }
  for (int i = 0; i < 16; ++i) p.rgb[i] = {b[58 + i * 3 + 2], b[58 + i * 3 + 1], b[58 + i * 3]};
  return p;
}

struct PointerCase {
  const char* file;
  const char* tag;
};

void PrintTo(const PointerCase& c, std::ostream* os) { *os << c.file; }

class PointerFile : public testing::TestWithParam<PointerCase> {};

TEST_P(PointerFile, HeadersFollowTheColourPointerLayout) {
  const Bytes b = Committed(GetParam().file);
  ASSERT_EQ(b.size(), 874u);
  // The two BITMAPFILEHEADERs: mask (1 bit, twice the height) then colour (4 bits).
  struct Header {
    std::size_t at;
    std::uint32_t off_bits, cy, bit_count;
  };
  for (const Header h : {Header{0, 106, 64, 1}, Header{32, 362, 32, 4}}) {
    SCOPED_TRACE("header at " + std::to_string(h.at));
    EXPECT_EQ(Tag(b, h.at), GetParam().tag);
    EXPECT_EQ(U32(b, h.at + 2), 26u);  // cbSize
    EXPECT_EQ(U16(b, h.at + 6), 16u);  // hot spot
    EXPECT_EQ(U16(b, h.at + 8), 16u);
    EXPECT_EQ(U32(b, h.at + 10), h.off_bits);
    EXPECT_EQ(U32(b, h.at + 14), 12u);  // cbFix
    EXPECT_EQ(U16(b, h.at + 18), 32u);
    EXPECT_EQ(U16(b, h.at + 20), h.cy);
    EXPECT_EQ(U16(b, h.at + 22), 1u);
    EXPECT_EQ(U16(b, h.at + 24), h.bit_count);
  }
  const Bytes mask_table(b.begin() + 26, b.begin() + 32);
  EXPECT_EQ(mask_table, (Bytes{0, 0, 0, 255, 255, 255}));

  const Pointer p = DecodePointer(b);
  for (const auto& row : p.xor_bit)
    for (bool bit : row) ASSERT_FALSE(bit) << "every XOR bit is 0";
}

INSTANTIATE_TEST_SUITE_P(Art, PointerFile,
                         testing::Values(PointerCase{"monitor.ptr", "CI"},
                                         PointerCase{"blank.ptr", "CP"}),
                         [](const auto& info) { return std::string(info.param.tag); });

TEST(MonitorIcon, ShapeAndColours) {
  const Pointer p = DecodePointer(Committed("monitor.ptr"));
  EXPECT_EQ(p.Opaque(), 711);
  for (int y : {0, 1, 2, 30, 31}) {
    for (int x = 0; x < 32; ++x) EXPECT_TRUE(p.and_bit[y][x]) << "row " << y << " col " << x;
  }
  // Some pixel of each of the rows 3 and 29 is opaque: the shape fills the rows in between.
  for (int y = 3; y <= 29; ++y) {
    bool any = false;
    for (int x = 0; x < 32; ++x) any = any || !p.and_bit[y][x];
    EXPECT_TRUE(any) << "row " << y << " is empty";
  }

  const std::array<std::array<std::uint8_t, 3>, 5> expected = {
      {{0, 0, 0}, {128, 128, 128}, {63, 63, 63}, {192, 192, 192}, {255, 255, 255}}};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p.rgb[i], expected[i]) << "palette entry " << i;

  std::set<int> used;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      if (!p.and_bit[y][x]) used.insert(p.index[y][x]);
    }
  }
  EXPECT_EQ(used, (std::set<int>{0, 1, 2, 3, 4})) << "the opaque pixels use exactly five colours";

  // The screen is black and the bezel around it light grey: the centre pixel is black, and
  // along the middle row the first opaque pixels are lighter than the screen.
  EXPECT_EQ(p.index[13][16], 0);
  int x = 0;
  while (x < 32 && p.and_bit[13][x]) ++x;
  ASSERT_LT(x, 16);
  EXPECT_NE(p.index[13][x], 0) << "the bezel's left edge is not black";
}

TEST(BlankPointer, EveryPixelTransparentAndBlack) {
  const Bytes b = Committed("blank.ptr");
  const Pointer p = DecodePointer(b);
  EXPECT_EQ(p.Opaque(), 0);
  for (std::size_t i = 362; i < b.size(); ++i) ASSERT_EQ(b[i], 0) << "colour byte " << i;
}

TEST(AboutBitmap, VersionTwoHeader) {
  const Bytes b = Committed("about.bmp");
  ASSERT_EQ(b.size(), 89806u);
  EXPECT_EQ(Tag(b, 0), "BM");
  EXPECT_EQ(U32(b, 2), 78u);
  EXPECT_EQ(U32(b, 6), 0u);  // hot spot
  EXPECT_EQ(U32(b, 10), 1102u);
  EXPECT_EQ(U32(b, 14), 64u);  // cbFix
  EXPECT_EQ(U32(b, 18), 499u);
  EXPECT_EQ(U32(b, 22), 352u);
  EXPECT_EQ(U16(b, 26), 1u);
  EXPECT_EQ(U16(b, 28), 4u);
  EXPECT_EQ(U32(b, 30), 0u);  // BCA_UNCOMP
  EXPECT_EQ(U32(b, 34), 176000u);
  for (std::size_t at = 38; at < 78; ++at) EXPECT_EQ(b[at], 0) << "info header byte " << at;
  for (std::size_t at = 78; at < 1102; at += 4) EXPECT_EQ(b[at + 3], 0) << "RGB2 options " << at;
  for (std::size_t at = 78 + 16 * 4; at < 1102; ++at) ASSERT_EQ(b[at], 0) << "unused entry";
}

TEST(AboutBitmap, SixteenColoursMostlySkyBlue) {
  const Bytes b = Committed("about.bmp");
  ASSERT_EQ(b.size(), 89806u);
  constexpr std::size_t kRow = 252;
  std::array<long, 16> count{};
  for (std::size_t row = 0; row < 352; ++row) {
    const std::size_t at = 1102 + row * kRow;
    for (std::size_t x = 0; x < 499; ++x) {
      const std::uint8_t byte = b[at + x / 2];
      ++count[x % 2 == 0 ? byte >> 4 : byte & 0x0F];
    }
    // The unused low nibble of pixel 499 and the two padding bytes are clear.
    EXPECT_EQ(b[at + 249] & 0x0F, 0) << "row " << row;
    EXPECT_EQ(b[at + 250] | b[at + 251], 0) << "row " << row;
  }
  long blue = 0;
  bool near_black = false, red = false, yellow = false;
  std::set<std::array<std::uint8_t, 3>> distinct;
  for (int i = 0; i < 16; ++i) {
    const std::size_t at = 78 + static_cast<std::size_t>(i) * 4;
    const int bl = b[at], g = b[at + 1], r = b[at + 2];
    EXPECT_GT(count[i], 0) << "palette entry " << i << " unused";
    distinct.insert({b[at], b[at + 1], b[at + 2]});
    if (bl > r + 20 && bl >= g) blue += count[i];
    near_black = near_black || (r < 40 && g < 40 && bl < 40);
    red = red || (r > 160 && g < 80 && bl < 80);
    yellow = yellow || (r > 200 && g > 160 && bl < 90);
  }
  EXPECT_EQ(distinct.size(), 16u);
  EXPECT_TRUE(near_black && red && yellow) << "the logo's colours are in the palette";
  EXPECT_GT(blue, 499L * 352 * 6 / 10) << "the sky covers most of the picture";
}

// Runs the generator into a fresh directory: the committed files are exactly its output.
TEST(Generator, ReproducesTheCommittedFiles) {
  const fs::path dir = fs::temp_directory_path() / ("noctra-art-" + std::to_string(getpid()));
  fs::create_directories(dir);

  std::vector<std::string> args = {NOCTRA_ART, dir.string()};
  std::stringstream extra(NOCTRA_ART_ARGS);
  for (std::string a; std::getline(extra, a, '\x1f');) args.push_back(a);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "noctra-art failed: " << status;

  for (const char* name : {"monitor.ptr", "blank.ptr", "about.bmp"}) {
    SCOPED_TRACE(name);
    const Bytes fresh = ReadFile(dir / name);
    const Bytes committed = Committed(name);
    ASSERT_EQ(fresh.size(), committed.size());
    std::size_t first_difference = fresh.size();
    for (std::size_t i = 0; i < fresh.size() && first_difference == fresh.size(); ++i) {
      if (fresh[i] != committed[i]) first_difference = i;
    }
    EXPECT_EQ(first_difference, fresh.size()) << "first differing byte";
  }
  fs::remove_all(dir);
}

}  // namespace
