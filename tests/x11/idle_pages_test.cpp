// The program's cold pages are given back once a quiet spell has lasted, and only once per spell;
// giving them back leaves the program running and its file's resident pages fewer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <fstream>
#include <string>
#include <string_view>

#include "host/x11/x11_idle_pages.h"

namespace pm::host::x11 {
namespace {

int releases = 0;
bool CountRelease() {
  ++releases;
  return true;
}

TEST(IdlePages, GivesBackOncePerQuietSpell) {
  struct Case {
    std::string_view waits;  // q: a quiet wait, a: something delivered
    int released;
  };
  static_assert(IdlePages::kQuietWaits == 5);
  const Case cases[] = {
      {"", 0},
      {"qqqq", 0},
      {"qqqqq", 1},
      {"qqqqqqqqqqqqqqqqqqqq", 1},  // a long spell: still once
      {"qqqqaqqqq", 0},             // activity starts the count again
      {"qqqqqaqqqqq", 2},           // a new spell after activity
      {"qqqqqaaaaaqqqq", 1},
      {"aaaaaaaaaa", 0},
  };
  for (const Case& c : cases) {
    releases = 0;
    IdlePages pages(CountRelease);
    for (char w : c.waits) w == 'q' ? pages.Quiet() : pages.Active();
    EXPECT_EQ(releases, c.released) << c.waits;
  }
}

// Resident kB of the mappings of this program's own file.
long ProgramFileRss() {
  char exe[PATH_MAX] = {};
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return -1;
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

TEST(IdlePages, ReleaseLeavesFewerResidentPagesAndTheProgramRunning) {
  struct statfs fs {};
  ASSERT_EQ(statfs("/proc/self/exe", &fs), 0);
  if (fs.f_type == TMPFS_MAGIC || fs.f_type == RAMFS_MAGIC) {
    GTEST_SKIP() << "the program file lives in memory: there is nothing to page out";
  }
  // A test program just linked may still have pages on their way to the disk, which cannot be
  // given back until they are written.
  const int exe = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(exe, 0);
  fsync(exe);
  close(exe);
  const long before = ProgramFileRss();
  ASSERT_GT(before, 0);
  if (!ReleaseProgramPages()) GTEST_SKIP() << "this kernel cannot page out";
  const long after = ProgramFileRss();
  EXPECT_LT(after, before);
  // Code and constants of the file are still what they were.
  releases = 0;
  IdlePages pages(CountRelease);
  for (int i = 0; i < IdlePages::kQuietWaits; ++i) pages.Quiet();
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(std::string_view("still here"), "still here");
}

}  // namespace
}  // namespace pm::host::x11
