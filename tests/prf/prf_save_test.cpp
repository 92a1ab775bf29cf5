// SPDX-License-Identifier: MIT
// What a save does around the file: the new file's permissions (never wider than the old
// contents had, a symbolic link's target included), the temporary files of saves that were
// killed, one read of the file for a save of several entries, and the message for a profile
// whose folder was removed.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "pm/pm.h"
#include "prf/prf_test_util.h"
#include "prf/profile_store.h"

namespace {

namespace fs = std::filesystem;
using prf_test::InChild;
using prf_test::Listing;
using prf_test::ReadFile;
using prf_test::TempDir;
using prf_test::WriteFile;

constexpr PCSZ kApp = "Tarvo's Noctra!";
constexpr gid_t kNobody = 65534;

std::string Text(HINI hini, PCSZ app, PCSZ key) {
  char buffer[256];
  PrfQueryProfileString(hini, app, key, "<absent>", buffer, sizeof buffer);
  return buffer;
}

bool SaveOne(const std::string& path, PCSZ key, PCSZ value) {
  const HINI hini = PrfOpenProfile(NULLHANDLE, path.c_str());
  const bool ok = hini && PrfWriteProfileString(hini, kApp, key, value);
  PrfCloseProfile(hini);
  return ok;
}

struct stat StatOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st;
}

// A group other than ours that files here can be given: any, for root; else one of our
// supplementary groups. 0 when there is none.
gid_t AnotherGroup() {
  if (::geteuid() == 0) return 12345;
  gid_t groups[64];
  const int n = ::getgroups(64, groups);
  for (int i = 0; i < n; ++i) {
    if (groups[i] != ::getegid()) return groups[i];
  }
  return 0;
}

class Umask {
 public:
  explicit Umask(mode_t mask) : old_(::umask(mask)) {}
  ~Umask() { ::umask(old_); }

 private:
  mode_t old_;
};

// The new file is readable by no more users than the old contents were. A link to a private
// file (another program's token in its own section, say) used to become a 0644 file.
TEST(PrfSave, TheNewFileIsReadableByNoMoreUsersThanTheOldContents) {
  const Umask umask(022);
  const gid_t other = AnotherGroup();
  struct Case {
    const char* what;
    bool link;      // the profile is a link to private/target.ini
    bool target;    // the file is there (a link that dangles otherwise)
    mode_t mode;    // of the file, or the link's target
    bool ownGroup;  // false: the file's group is `other`
    mode_t after;   // the new file's mode
  };
  const Case cases[] = {
      {"a regular file keeps its mode", false, true, 0600, true, 0600},
      {"a regular file of another group keeps it", false, true, 0640, false, 0640},
      {"a link to a 0600 file", true, true, 0600, true, 0600},
      {"a link to a 0400 file", true, true, 0400, true, 0400},
      {"a link to a 0640 file of another group", true, true, 0640, false, 0640},
      {"a link that dangles: a new file", true, false, 0, true, 0644},
  };
  for (const Case& c : cases) {
    if (!c.ownGroup && other == 0) continue;  // no other group to try here
    TempDir dir;
    const std::string path = dir / "Noctra.INI";
    const std::string folder = dir / "private";
    const std::string target = folder + "/target.ini";
    const std::string text = "[\"Token\"]\n\"secret\" = \"s3cr3t\"\n";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_all);
    const std::string file = c.link ? target : path;
    if (c.target) {
      WriteFile(file, text);
      ASSERT_EQ(::chmod(file.c_str(), c.mode), 0) << c.what;
      if (!c.ownGroup) {
        ASSERT_EQ(::chown(file.c_str(), static_cast<uid_t>(-1), other), 0);
      }
    }
    if (c.link) fs::create_symlink(target, path);

    EXPECT_TRUE(SaveOne(path, "Time To Wait", "\x05")) << c.what;
    const struct stat st = StatOf(path);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << c.what << ": not replaced by a file";
    EXPECT_EQ(st.st_mode & 07777, c.after) << c.what;
    EXPECT_EQ(st.st_gid, c.ownGroup ? ::getegid() : other) << c.what;
    if (c.link && c.target) {
      EXPECT_EQ(ReadFile(target), text) << c.what << ": the target was written";
      EXPECT_EQ(StatOf(target).st_mode & 07777, c.mode) << c.what;
    }
  }
}

// A file whose group the saving user cannot give keeps its contents from that group's members
// and from ours: the new file's group has no permissions.
TEST(PrfSave, AGroupThatCannotBeGivenTakesItsPermissionsAlong) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a file of a group not ours: made as root";
  TempDir dir;
  const std::string path = dir / "Noctra.INI";
  const std::string target = dir / "private/target.ini";
  fs::create_directory(dir / "private");
  WriteFile(target, "[\"Token\"]\n\"secret\" = \"s3cr3t\"\n");
  fs::create_symlink(target, path);
  ASSERT_EQ(::chown(dir.path().c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chown((dir / "private").c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chmod((dir / "private").c_str(), 0700), 0);
  ASSERT_EQ(::chown(target.c_str(), kNobody, 12345), 0);
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  ASSERT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0);
  const int status = InChild([&] {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      return 2;
    }
    return SaveOne(path, "Time To Wait", "\x05") ? 0 : 1;
  });
  ASSERT_EQ(status, 0);
  const struct stat st = StatOf(path);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_gid, kNobody);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// A process of ours that lives until the object goes.
struct Sleeper {
  Sleeper() : pid(::fork()) {
    if (pid == 0) {
      ::pause();
      ::_exit(0);
    }
  }
  ~Sleeper() {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  const pid_t pid;
};

// A save killed while it writes (SIGKILL after a session manager's TERM timeout, with a slow
// disk) leaves its temporary file; the next save removes it, and what it cannot tell is dead
// stays.
TEST(PrfSave, TemporaryFilesOfKilledSavesAreRemovedAtTheNextSave) {
  TempDir dir;
  const std::string path = dir / "Noctra.INI";
  const std::string old = "[\"Tarvo's Noctra!\"]\n\"Time To Wait\" = \"\\x05\"\n";
  WriteFile(path, old);
  // Killed with its new file in place, before the rename.
  auto killedSave = [&] {
    return InChild([&] {
      pm::prf::SetNewFileHookForTesting([](int) { ::raise(SIGKILL); });
      return SaveOne(path, "Time To Wait", "\x0C") ? 0 : 1;
    });
  };
  ASSERT_EQ(killedSave(), 128 + SIGKILL);
  const std::vector<std::string> left = Listing(dir.path());
  ASSERT_EQ(left.size(), 2u);
  const std::string dead = left[0];  // ".Noctra.INI.new-<pid>-0-0" sorts first
  ASSERT_EQ(dead.rfind(".Noctra.INI.new-", 0), 0u) << dead;
  const std::string deadPid = dead.substr(16, dead.find('-', 16) - 16);
  // A later file of the same run (a killed save's own next one would be swept by it).
  const std::string dead2 = ".Noctra.INI.new-" + deadPid + "-7-0";
  WriteFile(dir / dead2, "x");

  // A process of ours that still lives may be writing its file: kept. So are another
  // profile's, names of another form, and a folder.
  const Sleeper living;
  const std::vector<std::string> keptFiles = {
      ".Noctra.INI.new-" + std::to_string(living.pid) + "-0-0",
      ".Noctra.INI.new-" + deadPid + "-0",
      ".Noctra.INI.new-" + deadPid + "-0-0x",
      ".Noctra.INI.new--0-0",
      ".Other.INI.new-" + deadPid + "-0-0",
  };
  for (const std::string& name : keptFiles) WriteFile(dir / name, "x");
  const std::string keptFolder = ".Noctra.INI.new-" + deadPid + "-5-0";
  fs::create_directory(dir / keptFolder);

  ::testing::internal::CaptureStderr();
  const HINI hini = PrfOpenProfile(NULLHANDLE, path.c_str());
  ASSERT_NE(hini, NULLHANDLE);
  EXPECT_TRUE(PrfWriteProfileString(hini, kApp, "Minimize On Load", "TRUE"));
  EXPECT_TRUE(PrfWriteProfileString(hini, kApp, "Time To Wait", "\x0A"));
  PrfCloseProfile(hini);
  // Another killed save later in the run: removed as well, and not told again.
  ASSERT_EQ(killedSave(), 128 + SIGKILL);
  EXPECT_TRUE(SaveOne(path, "Time To Wait", "\x0B"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            path + ": removed 2 temporary files beside it (" + dead +
                ", ...), left by saves that were killed\n");

  std::vector<std::string> expected = keptFiles;
  expected.push_back(keptFolder);
  expected.push_back("Noctra.INI");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Listing(dir.path()), expected);
  EXPECT_EQ(ReadFile(path),
            "[\"Tarvo's Noctra!\"]\n\"Time To Wait\" = \"\\x0B\"\n\"Minimize On Load\" = "
            "\"TRUE\"\n");
}

TEST(PrfSave, OneLeftoverIsNamed) {
  TempDir dir;
  const std::string path = dir / "Noctra.INI";
  const int status = InChild([&] {
    pm::prf::SetNewFileHookForTesting([](int) { ::raise(SIGKILL); });
    return SaveOne(path, "Time To Wait", "\x0A") ? 0 : 1;
  });
  ASSERT_EQ(status, 128 + SIGKILL);
  const std::vector<std::string> left = Listing(dir.path());
  ASSERT_EQ(left.size(), 1u);
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(SaveOne(path, "Time To Wait", "\x05"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            path + ": removed " + left[0] + " beside it, left by a save that was killed\n");
  EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"Noctra.INI"});
}

// Bytes this process has read, as the kernel counts them (read, pread, readv...).
long long BytesRead() {
  std::ifstream io("/proc/self/io");
  std::string field;
  long long value = 0;
  while (io >> field >> value) {
    if (field == "rchar:") return value;
  }
  return -1;
}

// The program's save writes three entries through one handle. With every read of a slow
// network folder taking seconds, four reads of the file (the open, and each write again) made
// the exit after SIGTERM outlast a session manager's patience.
TEST(PrfSave, ASaveOfThreeEntriesReadsTheFileOnce) {
  TempDir dir;
  const std::string path = dir / "Noctra.INI";
  std::string text = "[\"Tarvo's Noctra!\"]\n\"Time To Wait\" = \"\\x05\"\n";
  const std::string comment = "# " + std::string(62, 'c') + "\n";
  while (text.size() < (1u << 20)) text += comment;
  WriteFile(path, text);
  if (BytesRead() < 0) GTEST_SKIP() << "no /proc/self/io";

  const long long before = BytesRead();
  const HINI hini = PrfOpenProfile(NULLHANDLE, path.c_str());
  ASSERT_NE(hini, NULLHANDLE);
  const unsigned char corner[4] = {0xDE, 0, 0, 0};
  EXPECT_TRUE(PrfWriteProfileString(hini, kApp, "Minimize On Load", "TRUE"));
  EXPECT_TRUE(PrfWriteProfileData(hini, kApp, "Activation Corner", PVOID(corner), 4));
  EXPECT_TRUE(PrfWriteProfileString(hini, kApp, "Time To Wait", "\x0A"));
  PrfCloseProfile(hini);
  const double reads = double(BytesRead() - before) / double(text.size());
  EXPECT_LT(reads, 1.5) << "the file was read about " << reads << " times";
  const std::string after = ReadFile(path);
  EXPECT_NE(after.find("\"Activation Corner\" = <DE 00 00 00>"), std::string::npos);
  EXPECT_NE(after.find("\"Time To Wait\" = \"\\x0A\""), std::string::npos);
}

// What another program changed between two writes of one handle is read again and kept: a
// save of its own (a new file renamed over the name) or an edit in place.
TEST(PrfSave, AnotherVersionBetweenTwoWritesIsReadAgain) {
  struct Case {
    const char* what;
    bool inPlace;
  };
  for (const Case c : {Case{"another program's save", false}, Case{"an edit in place", true}}) {
    TempDir dir;
    const std::string path = dir / "Noctra.INI";
    const HINI hini = PrfOpenProfile(NULLHANDLE, path.c_str());
    ASSERT_NE(hini, NULLHANDLE);
    EXPECT_TRUE(PrfWriteProfileString(hini, kApp, "Minimize On Load", "TRUE"));
    const std::string theirs = ReadFile(path) + "[\"Other\"]\n\"k\" = \"v\"\n";
    if (c.inPlace) {
      WriteFile(path, theirs);  // truncated and written: the same inode
    } else {
      WriteFile(dir / "theirs.new", theirs);
      fs::rename(dir / "theirs.new", path);
    }
    EXPECT_TRUE(PrfWriteProfileString(hini, kApp, "Time To Wait", "\x0A"));
    EXPECT_EQ(Text(hini, "Other", "k"), "v") << c.what;
    PrfCloseProfile(hini);
    EXPECT_EQ(ReadFile(path),
              "[\"Tarvo's Noctra!\"]\n\"Minimize On Load\" = \"TRUE\"\n\"Time To Wait\" = "
              "\"\\x0A\"\n[\"Other\"]\n\"k\" = \"v\"\n")
        << c.what;
  }
}

// A profile whose folder is gone cannot be saved: the message names the file by its full path
// and says the change is lost, whether the folder was the one the program started in (a
// relative name, which getcwd can no longer resolve) or named in full.
TEST(PrfSave, AProfileWhoseFolderWasRemovedIsToldByItsFullPath) {
  TempDir dir;
  const std::string folder = dir / "start";
  const std::string expected =
      folder +
      "/Noctra.INI: cannot save the profile; its changes are lost (No such file or "
      "directory)\n";
  for (const bool relative : {true, false}) {
    fs::create_directory(folder);
    const int status = InChild([&] {
      if (relative && ::chdir(folder.c_str()) != 0) return 2;
      fs::remove(folder);
      ::testing::internal::CaptureStderr();
      const HINI hini =
          PrfOpenProfile(NULLHANDLE, relative ? "Noctra.INI" : (folder + "/Noctra.INI").c_str());
      const bool saved = hini && PrfWriteProfileString(hini, kApp, "Time To Wait", "\x05");
      PrfCloseProfile(hini);
      const std::string err = ::testing::internal::GetCapturedStderr();
      if (saved) return 1;
      if (err == expected) return 0;
      std::fputs(err.c_str(), stderr);
      return 3;
    });
    EXPECT_EQ(status, 0) << (relative ? "a relative name" : "a full path");
  }
}

}  // namespace
