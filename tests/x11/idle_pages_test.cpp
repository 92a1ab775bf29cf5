// SPDX-License-Identifier: MIT
// The program's cold pages are given back once a quiet spell has lasted, once per spell, and
// read back when a blanking begins; giving them back leaves the program running and its file's
// resident pages fewer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <sys/mman.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <climits>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/x11/x11_idle_pages.h"

namespace pm::host::x11 {
namespace {

int releases = 0;
int prefetches = 0;
bool CountRelease() {
  ++releases;
  return true;
}
void CountPrefetch() { ++prefetches; }

TEST(IdlePages, GivesBackOncePerQuietSpellAndReadsBackWhenTheScreenIsBlanked) {
  struct Case {
    std::string_view waits;  // q: a quiet wait, a: something delivered, c: the screen blanked
    int released;
    int prefetched;
  };
  static_assert(IdlePages::kQuietWaits == 5);
  const Case cases[] = {
      {"", 0, 0},
      {"qqqq", 0, 0},
      {"qqqqq", 1, 0},
      {"qqqqqqqqqqqqqqqqqqqq", 1, 0},  // a long spell: still once
      {"qqqqaqqqq", 0, 0},             // activity starts the count again
      {"qqqqqaqqqqq", 2, 0},           // a new spell after activity
      {"qqqqqaaaaaqqqq", 1, 0},
      {"aaaaaaaaaa", 0, 0},
      {"qqqqqc", 1, 1},           // blanked after a release: read back
      {"qqqqqcccccccccc", 1, 1},  // once
      {"cccccccccc", 0, 0},       // nothing given back, nothing to read back
      {"qqqqcqqqq", 0, 0},        // a blanking starts the count again
      {"qqqqqcqqqqqc", 2, 2},
  };
  for (const Case& c : cases) {
    releases = prefetches = 0;
    IdlePages pages({CountRelease, CountPrefetch});
    for (char w : c.waits) {
      if (w == 'q') pages.Quiet();
      if (w == 'a') pages.Active();
      if (w == 'c') pages.Covered();
    }
    EXPECT_EQ(releases, c.released) << c.waits;
    EXPECT_EQ(prefetches, c.prefetched) << c.waits;
  }
}

// The path of this program's own file, as its mappings name it.
std::string ProgramFile() {
  char exe[PATH_MAX] = {};
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  return n > 0 ? exe : "";
}

// Resident kB of the mappings of this program's own file.
long ProgramFileRss() {
  const std::string exe = ProgramFile();
  if (exe.empty()) return -1;
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool ours = false;
  long kb = 0;
  while (std::getline(smaps, line)) {
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
        line.find('-') < line.find(' ')) {
      ours = line.ends_with(exe);
    } else if (ours && line.starts_with("Rss:")) {
      kb += std::stol(line.substr(4));
    }
  }
  return kb;
}

// Pages of this program's own file (read-only mappings): all of them, or those the page cache
// holds.
long ProgramFilePages(bool cachedOnly) {
  const std::string exe = ProgramFile();
  if (exe.empty()) return -1;
  std::ifstream maps("/proc/self/maps");
  std::string line;
  const long page = sysconf(_SC_PAGESIZE);
  long cached = 0;
  while (std::getline(maps, line)) {
    uintptr_t from = 0, to = 0;
    char perms[5] = {};
    if (!line.ends_with(exe) || std::sscanf(line.c_str(), "%lx-%lx %4s", &from, &to, perms) != 3 ||
        perms[0] != 'r' || perms[1] == 'w') {
      continue;
    }
    std::vector<unsigned char> in((to - from) / page);
    if (mincore(reinterpret_cast<void*>(from), to - from, in.data()) != 0) return -1;
    for (unsigned char c : in) cached += cachedOnly ? (c & 1) : 1;
  }
  return cached;
}

// The checks run in a private copy of this test program: other tests of the same program run
// beside it, and pages that several processes map are not given back.
constexpr char kChild[] = "NOCTRA_IDLE_PAGES_COPY";

void CheckGivingBackAndReadingBack() {
  const long before = ProgramFileRss();
  ASSERT_GT(before, 0);
  if (!ReleaseProgramPages()) GTEST_SKIP() << "this kernel cannot page out";
  const long after = ProgramFileRss();
  EXPECT_LT(after, before);
  // Code and constants of the file are still what they were.
  releases = 0;
  IdlePages pages({CountRelease, CountPrefetch});
  for (int i = 0; i < IdlePages::kQuietWaits; ++i) pages.Quiet();
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(std::string_view("still here"), "still here");
  // Reading back brings the file's pages into the cache again, ready for the next fault.
  const long all = ProgramFilePages(false);
  if (ProgramFilePages(true) >= all * 9 / 10) {
    GTEST_SKIP() << "this file system keeps the file cached: nothing to read back";
  }
  PrefetchProgramPages();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (ProgramFilePages(true) < all * 9 / 10 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GE(ProgramFilePages(true), all * 9 / 10);
}

TEST(IdlePages, GivingBackLeavesFewerResidentPagesAndReadingBackCachesThemAgain) {
  if (std::getenv(kChild)) return CheckGivingBackAndReadingBack();
  const auto dir =
      std::filesystem::temp_directory_path() / ("noctra-idle-pages-" + std::to_string(getpid()));
  std::filesystem::create_directory(dir);
  const auto copy = dir / "x11_host_test";
  std::filesystem::copy_file("/proc/self/exe", copy);
  struct statfs fs {};
  ASSERT_EQ(statfs(copy.c_str(), &fs), 0);
  if (fs.f_type == TMPFS_MAGIC || fs.f_type == RAMFS_MAGIC) {
    std::filesystem::remove_all(dir);
    GTEST_SKIP() << "the temporary folder lives in memory: there is nothing to page out";
  }
  // Pages still on their way to the disk cannot be given back until they are written.
  const int fd = open(copy.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  fsync(fd);
  close(fd);
  const std::string cmd = std::string(kChild) + "=1 " + copy.string() +
                          " --gtest_filter=IdlePages.GivingBack* >" + (dir / "out").string() +
                          " 2>&1";
  const int status = std::system(cmd.c_str());
  std::ifstream out(dir / "out");
  const std::string text((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
  std::filesystem::remove_all(dir);
  EXPECT_EQ(status, 0) << text;
  EXPECT_TRUE(text.find("[       OK ] IdlePages.GivingBack") != std::string::npos ||
              text.find("[  SKIPPED ] IdlePages.GivingBack") != std::string::npos)
      << text;
}

}  // namespace
}  // namespace pm::host::x11
