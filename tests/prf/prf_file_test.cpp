// SPDX-License-Identifier: MIT
// The profile file on disk: kept lines, the report of a damaged file, symbolic links, failed
// saves that leave the old file intact and say so, and two processes writing the same file at
// once.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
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

std::string Text(HINI hini, PCSZ app, PCSZ key) {
  char buffer[256];
  PrfQueryProfileString(hini, app, key, "<absent>", buffer, sizeof buffer);
  return buffer;
}

TEST(PrfFile, OtherApplicationsAndUnknownLinesAreKeptInPlace) {
  TempDir dir;
  const std::string path = dir / "Noctra.INI";
  const std::string before =
      "# kept\n"
      "[\"Someone else\"]\n"
      "\"Colour\"   =  <00 FF 00>\n"
      "this line means nothing to us\n"
      "[\"Tarvo's Noctra!\"]\n"
      "\"Minimize On Load\" = \"FALSE\"\n"
      "\n"
      "[\"Third\"]\n"
      "\"x\" = \"\\x01\"\n";
  WriteFile(path, before);
  ::testing::internal::CaptureStderr();
  const HINI hini = PrfOpenProfile(NULLHANDLE, path.c_str());
  ASSERT_NE(hini, NULLHANDLE);
  EXPECT_TRUE(PrfWriteProfileString(hini, kApp, "Minimize On Load", "TRUE"));
  const unsigned char corner[4] = {0xDD, 0, 0, 0};
  EXPECT_TRUE(PrfWriteProfileData(hini, kApp, "Activation Corner", PVOID(corner), 4));
  EXPECT_TRUE(PrfWriteProfileString(hini, kApp, "Time To Wait", "\x05"));
  EXPECT_TRUE(PrfCloseProfile(hini));
  const std::string err = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(ReadFile(path),
            "# kept\n"
            "[\"Someone else\"]\n"
            "\"Colour\"   =  <00 FF 00>\n"
            "this line means nothing to us\n"
            "[\"Tarvo's Noctra!\"]\n"
            "\"Minimize On Load\" = \"TRUE\"\n"
            "\"Activation Corner\" = <DD 00 00 00>\n"
            "\"Time To Wait\" = \"\\x05\"\n"
            "\n"
            "[\"Third\"]\n"
            "\"x\" = \"\\x01\"\n");
  // Read once, at the open (the writes find the file as it was read): told once, with file
  // and line.
  EXPECT_EQ(err, path + ":4: 1 line not understood: unreadable line; it is kept as it is\n");
}

// A save writes its lines with the file's own line end, as its first line shows: a profile
// edited where lines end in CR LF stays so, an LF one or a new one is LF. The user's lines
// keep their bytes, ends included, whatever the file's style.
TEST(PrfFile, ASaveKeepsTheFilesLineEnds) {
  enum class Op { kSet, kEraseKey, kEraseApp };
  struct Case {
    const char* name;
    const char* before;  // null: no file yet
    Op op;
    PCSZ app;
    PCSZ key;
    PCSZ value;
    const char* after;
  };
  const char* const crlf =
      "# by hand\r\n"
      "[\"Tarvo's Noctra!\"]\r\n"
      "\"Minimize On Load\" = \"FALSE\"\r\n"
      "\"Time To Wait\" = \"\\x05\"\r\n";
  const char* const lf =
      "# by hand\n"
      "[\"Tarvo's Noctra!\"]\n"
      "\"Minimize On Load\" = \"FALSE\"\n"
      "\"Time To Wait\" = \"\\x05\"\n";
  const Case cases[] = {
      {"crlf, key changed", crlf, Op::kSet, kApp, "Minimize On Load", "TRUE",
       "# by hand\r\n"
       "[\"Tarvo's Noctra!\"]\r\n"
       "\"Minimize On Load\" = \"TRUE\"\r\n"
       "\"Time To Wait\" = \"\\x05\"\r\n"},
      {"crlf, key added", crlf, Op::kSet, kApp, "Blank Now", "YES",
       "# by hand\r\n"
       "[\"Tarvo's Noctra!\"]\r\n"
       "\"Minimize On Load\" = \"FALSE\"\r\n"
       "\"Time To Wait\" = \"\\x05\"\r\n"
       "\"Blank Now\" = \"YES\"\r\n"},
      {"crlf, application added", crlf, Op::kSet, "Other", "k", "v",
       "# by hand\r\n"
       "[\"Tarvo's Noctra!\"]\r\n"
       "\"Minimize On Load\" = \"FALSE\"\r\n"
       "\"Time To Wait\" = \"\\x05\"\r\n"
       "\r\n"
       "[\"Other\"]\r\n"
       "\"k\" = \"v\"\r\n"},
      {"crlf, key erased", crlf, Op::kEraseKey, kApp, "Minimize On Load", nullptr,
       "# by hand\r\n"
       "[\"Tarvo's Noctra!\"]\r\n"
       "\"Time To Wait\" = \"\\x05\"\r\n"},
      {"crlf, application erased", crlf, Op::kEraseApp, kApp, nullptr, nullptr, "# by hand\r\n"},
      {"crlf ending in a blank line, application added",
       "[\"Tarvo's Noctra!\"]\r\n\"Minimize On Load\" = \"FALSE\"\r\n\r\n", Op::kSet, "Other", "k",
       "v",
       "[\"Tarvo's Noctra!\"]\r\n\"Minimize On Load\" = \"FALSE\"\r\n\r\n"
       "[\"Other\"]\r\n\"k\" = \"v\"\r\n"},
      // The last line without an end gets the file's, once something comes after it.
      {"crlf, last line open, key changed in it",
       "[\"Tarvo's Noctra!\"]\r\n\"Minimize On Load\" = \"FALSE\"", Op::kSet, kApp,
       "Minimize On Load", "TRUE", "[\"Tarvo's Noctra!\"]\r\n\"Minimize On Load\" = \"TRUE\"\r\n"},
      {"crlf, last line open, key added after it",
       "[\"Tarvo's Noctra!\"]\r\n\"Minimize On Load\" = \"FALSE\"", Op::kSet, kApp, "Blank Now",
       "YES",
       "[\"Tarvo's Noctra!\"]\r\n\"Minimize On Load\" = \"FALSE\"\r\n\"Blank Now\" = \"YES\"\r\n"},
      {"crlf, last line open, application added",
       "[\"Tarvo's Noctra!\"]\r\n\"Minimize On Load\" = \"FALSE\"", Op::kSet, "Other", "k", "v",
       "[\"Tarvo's Noctra!\"]\r\n\"Minimize On Load\" = \"FALSE\"\r\n\r\n"
       "[\"Other\"]\r\n\"k\" = \"v\"\r\n"},
      // A file cut between CR and LF: the CR there is the line's own end, not doubled.
      {"crlf, last line ends in CR alone, key added after it",
       "[\"Tarvo's Noctra!\"]\r\n\"Minimize On Load\" = \"FALSE\"\r", Op::kSet, kApp, "Blank Now",
       "YES",
       "[\"Tarvo's Noctra!\"]\r\n\"Minimize On Load\" = \"FALSE\"\r\n\"Blank Now\" = \"YES\"\r\n"},
      {"lf, key changed", lf, Op::kSet, kApp, "Minimize On Load", "TRUE",
       "# by hand\n"
       "[\"Tarvo's Noctra!\"]\n"
       "\"Minimize On Load\" = \"TRUE\"\n"
       "\"Time To Wait\" = \"\\x05\"\n"},
      {"lf, application added", lf, Op::kSet, "Other", "k", "v",
       "# by hand\n"
       "[\"Tarvo's Noctra!\"]\n"
       "\"Minimize On Load\" = \"FALSE\"\n"
       "\"Time To Wait\" = \"\\x05\"\n"
       "\n"
       "[\"Other\"]\n"
       "\"k\" = \"v\"\n"},
      {"no file", nullptr, Op::kSet, kApp, "Minimize On Load", "TRUE",
       "[\"Tarvo's Noctra!\"]\n\"Minimize On Load\" = \"TRUE\"\n"},
      {"empty file", "", Op::kSet, kApp, "Minimize On Load", "TRUE",
       "[\"Tarvo's Noctra!\"]\n\"Minimize On Load\" = \"TRUE\"\n"},
      {"one line without an end", "# by hand", Op::kSet, kApp, "Minimize On Load", "TRUE",
       "# by hand\n\n[\"Tarvo's Noctra!\"]\n\"Minimize On Load\" = \"TRUE\"\n"},
      // Mixed ends: the first line's decides, and the lines not written keep theirs.
      {"mixed, crlf first, key changed",
       "# by hand\r\n[\"Tarvo's Noctra!\"]\n\"Minimize On Load\" = \"FALSE\"\n\"Time To Wait\" = "
       "\"\\x05\"\n",
       Op::kSet, kApp, "Minimize On Load", "TRUE",
       "# by hand\r\n[\"Tarvo's Noctra!\"]\n\"Minimize On Load\" = \"TRUE\"\r\n\"Time To Wait\" = "
       "\"\\x05\"\n"},
      {"mixed, lf first, key added",
       "# by hand\n[\"Tarvo's Noctra!\"]\r\n\"Minimize On Load\" = \"FALSE\"\r\n", Op::kSet, kApp,
       "Blank Now", "YES",
       "# by hand\n[\"Tarvo's Noctra!\"]\r\n\"Minimize On Load\" = \"FALSE\"\r\n\"Blank Now\" = "
       "\"YES\"\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir / "Noctra.INI";
    if (c.before) WriteFile(path, c.before);
    const HINI hini = PrfOpenProfile(NULLHANDLE, path.c_str());
    ASSERT_NE(hini, NULLHANDLE) << c.name;
    const BOOL written = c.op == Op::kEraseApp
                             ? PrfWriteProfileString(hini, c.app, nullptr, nullptr)
                             : PrfWriteProfileString(hini, c.app, c.key, c.value);
    EXPECT_TRUE(written) << c.name;
    EXPECT_TRUE(PrfCloseProfile(hini));
    EXPECT_EQ(ReadFile(path), c.after) << c.name;
  }
}

// 200 KB of noise between good entries: one message for the file, however often it is opened
// and re-read, and every line goes back to the file as it was.
TEST(PrfFile, ADamagedProfileIsToldOnceWithTheCountAndTheFirstLine) {
  TempDir dir;
  const std::string path = dir / "Noctra.INI";
  std::string before = "[\"a\"]\n\"k\" = \"1\"\n";
  size_t noise = 0;
  unsigned seed = 12345;
  while (before.size() < 200 * 1024) {
    std::string line = "noise";
    for (int i = 0; i < 60; ++i) {
      seed = seed * 1103515245u + 12345u;
      line.push_back(static_cast<char>(0x20 + (seed >> 16) % 0x5F));
    }
    before += line + "\n";
    ++noise;
    if (noise % 100 == 0) before += "\"k" + std::to_string(noise) + "\" = \"fine\"\n";
  }
  before += "\"k\" = \"twice\"\n";  // a key given again is not understood either
  ++noise;
  WriteFile(path, before);

  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 3; ++i) {
    const HINI hini = PrfOpenProfile(NULLHANDLE, path.c_str());
    ASSERT_NE(hini, NULLHANDLE);
    EXPECT_EQ(Text(hini, "a", "k"), "1");
    EXPECT_EQ(Text(hini, "a", "k100"), "fine");
    EXPECT_TRUE(PrfWriteProfileString(hini, "a", "new", "x"));  // a save re-reads the file
    PrfCloseProfile(hini);
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, path + ":3: " + std::to_string(noise) +
                     " lines not understood, the first here: unreadable line; they are kept as "
                     "they are\n");
  // The new entry went in after the application's last one; everything else is as it was.
  std::string after = ReadFile(path);
  const std::string added = "\"new\" = \"x\"\n";
  const size_t at = after.find(added);
  ASSERT_NE(at, std::string::npos);
  after.erase(at, added.size());
  EXPECT_TRUE(after == before) << "lines were changed";
}

// Profiles at the size a person may bring, 16 MiB, of lines of one kind: each loads, takes the
// settings and gives them back, and keeps every line of its own as it was.
TEST(PrfFile, ASixteenMebibyteProfileTakesTheSettingsAndKeepsItsLines) {
  constexpr size_t kSize = 16u << 20;
  auto entries = [] {
    std::string text = "[\"Tarvo's Noctra!\"]\n";
    const std::string value(150, 'v');
    char key[16];
    for (int i = 0; text.size() < kSize - 200; ++i) {
      std::snprintf(key, sizeof key, "%06d", i);
      text += "\"k" + std::string(key) + "\" = \"" + value + "\"\n";
    }
    return text + "[\"Other\"]\n\"x\" = \"y\"\n";
  };
  struct Case {
    const char* what;
    std::string text;
    std::string added;  // the save's lines, as they go in
  };
  const std::string settings =
      "\"Minimize On Load\" = \"TRUE\"\n\"Activation Corner\" = <DE 00 00 00>\n\"Time To Wait\" = "
      "\"\\x0A\"\n";
  const std::string header = "[\"Tarvo's Noctra!\"]\n";
  const Case cases[] = {
      {"empty lines", std::string(kSize, '\n'), header + settings},
      {"long unreadable lines",
       [] {
         std::string line(4095, 'x');
         line += '\n';
         std::string text;
         while (text.size() < kSize) text += line;
         return text;
       }(),
       "\n" + header + settings},
      {"a hundred thousand entries", entries(), settings},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir / "Noctra.INI";
    WriteFile(path, c.text);
    ::testing::internal::CaptureStderr();
    HINI hini = PrfOpenProfile(NULLHANDLE, path.c_str());
    ASSERT_NE(hini, NULLHANDLE) << c.what;
    EXPECT_EQ(Text(hini, kApp, "Minimize On Load"), "<absent>");
    EXPECT_TRUE(PrfWriteProfileString(hini, kApp, "Minimize On Load", "TRUE")) << c.what;
    const unsigned char corner[4] = {0xDE, 0, 0, 0};
    EXPECT_TRUE(PrfWriteProfileData(hini, kApp, "Activation Corner", PVOID(corner), 4)) << c.what;
    EXPECT_TRUE(PrfWriteProfileString(hini, kApp, "Time To Wait", "\x0A")) << c.what;
    PrfCloseProfile(hini);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("cannot"), std::string::npos) << c.what << ": " << err;

    hini = PrfOpenProfile(NULLHANDLE, path.c_str());
    EXPECT_EQ(Text(hini, kApp, "Minimize On Load"), "TRUE") << c.what;
    EXPECT_EQ(Text(hini, kApp, "Time To Wait"), "\x0A") << c.what;
    PrfCloseProfile(hini);
    std::string after = ReadFile(path);
    const size_t at = after.find(c.added);
    ASSERT_NE(at, std::string::npos) << c.what;
    after.erase(at, c.added.size());
    EXPECT_TRUE(after == c.text) << c.what << ": lines were changed";
  }
}

// Larger than the limit, whether so when opened, grown since, or about to be by the save: the
// file is left as it is and said so once, with its name and the reason.
TEST(PrfFile, AProfileOverTheLimitIsLeftAsItIsAndToldOnce) {
  constexpr size_t kLimit = pm::prf::kMaxFileBytes;
  struct Case {
    const char* what;
    size_t size;         // of the file as the program opens it
    size_t grown;        // and as the save finds it
    const char* reason;  // told
  };
  const Case cases[] = {
      {"at open", kLimit + 1, kLimit + 1,
       "cannot read the profile; nothing is read from it or saved to it (larger than 17 MiB, the "
       "most a profile may be)"},
      {"since open", 100, kLimit + 1,
       "cannot save the profile; its changes are lost (larger than 17 MiB, the most a profile may "
       "be)"},
      {"by the save", kLimit - 10, kLimit - 10,
       "cannot save the profile; its changes are lost (it would be larger than 17 MiB, the most a "
       "profile may be)"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir / "Noctra.INI";
    auto fill = [&](size_t size) {
      std::string text = "[\"Other\"]\n\"k\" = \"v\"\n";
      text.resize(size, '\n');
      WriteFile(path, text);
      return text;
    };
    std::string text = fill(c.size);
    ::testing::internal::CaptureStderr();
    for (int run = 0; run < 2; ++run) {  // as the settings load and save open it
      const HINI hini = PrfOpenProfile(NULLHANDLE, path.c_str());
      if (c.grown != c.size) text = fill(c.grown);
      EXPECT_FALSE(PrfWriteProfileString(hini, kApp, "Time To Wait", "\x05")) << c.what;
      EXPECT_FALSE(PrfWriteProfileString(hini, kApp, "Minimize On Load", "TRUE")) << c.what;
      PrfCloseProfile(hini);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), path + ": " + c.reason + "\n") << c.what;
    EXPECT_TRUE(ReadFile(path) == text) << c.what << ": the file was changed";
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"Noctra.INI"}) << c.what;
  }
}

TEST(PrfFile, ASymbolicLinkIsReplacedNotWrittenThrough) {
  TempDir dir;
  const std::string target = dir / "elsewhere.ini";
  const std::string link = dir / "Noctra.INI";
  const std::string original = "[\"a\"]\n\"k\" = \"from the target\"\n";
  WriteFile(target, original);
  fs::create_symlink(target, link);

  const HINI hini = PrfOpenProfile(NULLHANDLE, link.c_str());
  ASSERT_NE(hini, NULLHANDLE);
  EXPECT_EQ(Text(hini, "a", "k"), "from the target");  // reading goes through the link
  EXPECT_TRUE(PrfWriteProfileString(hini, "a", "k2", "new"));
  EXPECT_TRUE(PrfCloseProfile(hini));

  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_EQ(ReadFile(target), original);
  EXPECT_EQ(ReadFile(link), original + "\"k2\" = \"new\"\n");
}

TEST(PrfFile, ADanglingLinkReadsAsEmptyAndTheFirstWriteReplacesIt) {
  TempDir dir;
  const std::string link = dir / "Noctra.INI";
  const std::string nowhere = dir / "sub/never.ini";
  fs::create_directory(dir / "sub");
  fs::create_symlink(nowhere, link);
  const HINI hini = PrfOpenProfile(NULLHANDLE, link.c_str());
  ASSERT_NE(hini, NULLHANDLE);
  EXPECT_EQ(Text(hini, "a", "k"), "<absent>");
  EXPECT_TRUE(fs::is_symlink(link));  // opening changes nothing
  EXPECT_TRUE(PrfWriteProfileString(hini, "a", "k", "v"));
  PrfCloseProfile(hini);
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_EQ(ReadFile(link), "[\"a\"]\n\"k\" = \"v\"\n");
  EXPECT_FALSE(fs::exists(nowhere));
}

TEST(PrfFile, NothingIsLeftBesideTheProfile) {
  TempDir dir;
  const std::string path = dir / "Noctra.INI";
  const HINI hini = PrfOpenProfile(NULLHANDLE, path.c_str());
  ASSERT_NE(hini, NULLHANDLE);
  // Until something is stored there is no file: a program killed now leaves none behind.
  EXPECT_EQ(Text(hini, kApp, "Minimize On Load"), "<absent>");
  EXPECT_TRUE(PrfWriteProfileString(hini, kApp, "Minimize On Load", nullptr));
  EXPECT_TRUE(PrfWriteProfileString(hini, kApp, nullptr, nullptr));
  EXPECT_TRUE(Listing(dir.path()).empty());
  EXPECT_TRUE(PrfWriteProfileString(hini, kApp, "Minimize On Load", "TRUE"));
  EXPECT_TRUE(PrfWriteProfileString(hini, kApp, "Time To Wait", "\x05"));
  EXPECT_TRUE(PrfCloseProfile(hini));
  EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"Noctra.INI"});
}

// Failed saves, each made in a way that also works as root (which ignores permissions). Each
// leaves the old file alone and is told on stderr once, with the file and the reason.
class PrfFailedSave : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_ / "Noctra.INI";
    WriteFile(path_, old_);
    hini_ = PrfOpenProfile(NULLHANDLE, path_.c_str());
    ASSERT_NE(hini_, NULLHANDLE);
    ::testing::internal::CaptureStderr();
  }
  void TearDown() override {
    PrfCloseProfile(hini_);
    if (!checked_) ::testing::internal::GetCapturedStderr();
  }

  // Two saves that fail, as a program's save of several entries does: told once.
  bool SaveTwice() {
    const bool first = PrfWriteProfileString(hini_, kApp, "Time To Wait", "\x0A");
    const bool second = PrfWriteProfileString(hini_, kApp, "Minimize On Load", "TRUE");
    return first || second;
  }

  void ExpectToldOnceAndOldFileOnly(const std::string& reason) {
    checked_ = true;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              path_ + ": cannot save the profile; its changes are lost (" + reason + ")\n");
    EXPECT_EQ(ReadFile(path_), old_);
    EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"Noctra.INI"});
    // The handle answers what the file holds, not the changes that did not land.
    EXPECT_EQ(Text(hini_, kApp, "Time To Wait"), "\x05");
    EXPECT_EQ(Text(hini_, kApp, "Minimize On Load"), "<absent>");
  }

  TempDir dir_;
  std::string path_;
  const std::string old_ = "[\"Tarvo's Noctra!\"]\n\"Time To Wait\" = \"\\x05\"\n";
  HINI hini_ = NULLHANDLE;
  bool checked_ = false;
};

// A small tmpfs over `dir` in a mount namespace of this process's own (a user namespace too
// when not root), so nothing outside sees it. False where the system allows none.
bool MountSmallTmpfs(const std::string& dir) {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (uid == 0) {
    if (::unshare(CLONE_NEWNS) != 0) return false;
  } else {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    auto put = [](const char* file, const std::string& text) {
      FILE* f = std::fopen(file, "w");
      if (!f) return false;
      const bool ok = std::fputs(text.c_str(), f) >= 0;
      return std::fclose(f) == 0 && ok;
    };
    if (!put("/proc/self/setgroups", "deny") ||
        !put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
      return false;
    }
  }
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  return ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") == 0;
}

// Without a tmpfs of our own, every new file of the store writes to /dev/full instead.
void WriteToDevFull(int fd) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full >= 0) {
    ::dup2(full, fd);
    ::close(full);
  }
}

TEST_F(PrfFailedSave, FullDisk) {
  // In a child: the mount (or the seam) stays with it.
  const int status = InChild([&] {
    if (MountSmallTmpfs(dir_.path())) {
      WriteFile(path_, old_);
      const HINI hini = PrfOpenProfile(NULLHANDLE, path_.c_str());
      if (!hini) return 2;
      // Fill the disk, then free nothing: the new file cannot be written.
      const int filler = ::open((dir_ / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
      const std::string block(4096, 'f');
      while (::write(filler, block.data(), block.size()) > 0) {
      }
      ::close(filler);
      const std::string big(8000, 'x');
      const bool saved = PrfWriteProfileString(hini, kApp, "Big", big.c_str()) ||
                         PrfWriteProfileString(hini, kApp, "Big2", big.c_str());
      ::unlink((dir_ / "filler").c_str());
      if (saved) return 1;
      if (ReadFile(path_) != old_ || Listing(dir_.path()).size() != 1) return 3;
      return 0;
    }
    pm::prf::SetNewFileHookForTesting(WriteToDevFull);
    return SaveTwice() ? 1 : 0;
  });
  EXPECT_EQ(status, 0);
  ExpectToldOnceAndOldFileOnly("No space left on device");
}

TEST_F(PrfFailedSave, ReadOnlyDirectory) {
  fs::permissions(dir_.path(), fs::perms::owner_read | fs::perms::owner_exec);
  if (::geteuid() != 0) {
    EXPECT_FALSE(SaveTwice());
  } else {
    // Root writes into read-only directories: save as an ordinary user in a child process.
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::chown(dir_.path().c_str(), kNobody, kNobody), 0);
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0);
    const int status = InChild([&] {
      if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) return 2;
      return SaveTwice() ? 1 : 0;
    });
    EXPECT_EQ(status, 0) << "the save into a read-only directory did not fail";
  }
  fs::permissions(dir_.path(), fs::perms::owner_all);
  ExpectToldOnceAndOldFileOnly("Permission denied");
}

// Another process holding the folder's lock, until Release.
class LockHolder {
 public:
  explicit LockHolder(const std::string& dir) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) _exit(1);
      if (::write(ready[1], "x", 1) != 1) _exit(1);
      ::pause();  // holds the lock until killed
      _exit(0);
    }
    char c;
    if (pid_ < 0 || ::read(ready[0], &c, 1) != 1) Release();
    ::close(ready[0]);
    ::close(ready[1]);
  }
  ~LockHolder() { Release(); }
  bool holding() const { return pid_ > 0; }
  // Ends the holder; its lock goes with it.
  void Release() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// The lock's pause is the test's own, so what happens while the save waits is decided here and
// not by the clock.
int g_pauses = 0;
LockHolder* g_holder = nullptr;

TEST_F(PrfFailedSave, AnotherProgramHoldingTheLockMakesTheSaveFailNotHang) {
  LockHolder holder(dir_.path());
  ASSERT_TRUE(holder.holding());
  g_pauses = 0;
  pm::prf::SetLockPauseForTesting([](int) {
    ++g_pauses;
    return false;  // the wait is over: give up
  });
  EXPECT_FALSE(SaveTwice());
  pm::prf::SetLockPauseForTesting(nullptr);
  EXPECT_EQ(g_pauses, 2);  // each save waited, then gave up
  holder.Release();
  ExpectToldOnceAndOldFileOnly("another program holds the lock on its folder");
}

TEST(PrfFile, ALockReleasedWhileTheSaveWaitsLetsItThrough) {
  TempDir dir;
  const std::string path = dir / "Noctra.INI";
  LockHolder holder(dir.path());
  ASSERT_TRUE(holder.holding());
  const HINI hini = PrfOpenProfile(NULLHANDLE, path.c_str());
  ASSERT_NE(hini, NULLHANDLE);
  g_pauses = 0;
  g_holder = &holder;
  pm::prf::SetLockPauseForTesting([](int tries) {
    ++g_pauses;
    if (tries == 3) g_holder->Release();  // the other program is done
    return true;
  });
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(PrfWriteProfileString(hini, kApp, "Time To Wait", "\x0A"));
  pm::prf::SetLockPauseForTesting(nullptr);
  g_holder = nullptr;
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(g_pauses, 3);
  EXPECT_EQ(Text(hini, kApp, "Time To Wait"), "\x0A");
  PrfCloseProfile(hini);
  EXPECT_EQ(ReadFile(path), "[\"Tarvo's Noctra!\"]\n\"Time To Wait\" = \"\\x0A\"\n");
}

TEST_F(PrfFailedSave, DirectoryGone) {
  fs::remove_all(dir_.path());
  EXPECT_FALSE(SaveTwice());
  char wait[2] = {5, 0};  // the handle still answers from what it read
  EXPECT_EQ(PrfQueryProfileString(hini_, kApp, "Time To Wait", wait, wait, 2), 2u);
  EXPECT_EQ(wait[0], 5);
  checked_ = true;
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            path_ +
                ": cannot save the profile; its changes are lost (No such file or "
                "directory)\n");
  fs::create_directory(dir_.path());  // for the scratch directory's removal
}

// A directory where the profile should be: nothing to read, nothing can be saved. Told once,
// at the first open; the opens of later saves fail quietly.
TEST(PrfFile, AProfileThatIsADirectoryIsToldOnce) {
  TempDir dir;
  const std::string path = dir / "Noctra.INI";
  fs::create_directory(path);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(PrfOpenProfile(NULLHANDLE, path.c_str()), NULLHANDLE);
  EXPECT_EQ(PrfOpenProfile(NULLHANDLE, path.c_str()), NULLHANDLE);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            path +
                ": cannot read the profile; nothing is read from it or saved to it (Is a "
                "directory)\n");
}

TEST(PrfFile, TwoProcessesWritingAtOnceLoseNothing) {
  TempDir dir;
  const std::string path = dir / "Noctra.INI";
  constexpr int kRounds = 60;
  auto writer = [&](const char* app, const char* prefix) {
    return [=] {
      for (int i = 0; i < kRounds; ++i) {
        const HINI hini = PrfOpenProfile(NULLHANDLE, path.c_str());
        if (!hini) return 1;
        const std::string key = prefix + std::to_string(i);
        const std::string shared = std::string(prefix) + "shared";
        const bool ok = PrfWriteProfileString(hini, app, key.c_str(), "v") &&
                        PrfWriteProfileString(hini, "Shared", shared.c_str(), key.c_str());
        PrfCloseProfile(hini);
        if (!ok) return 1;
      }
      return 0;
    };
  };
  const pid_t a = ::fork();
  if (a == 0) ::_exit(writer("A", "a")());
  const pid_t b = ::fork();
  if (b == 0) ::_exit(writer("B", "b")());
  int status_a = 0;
  int status_b = 0;
  ::waitpid(a, &status_a, 0);
  ::waitpid(b, &status_b, 0);
  ASSERT_TRUE(WIFEXITED(status_a) && WEXITSTATUS(status_a) == 0);
  ASSERT_TRUE(WIFEXITED(status_b) && WEXITSTATUS(status_b) == 0);

  const HINI hini = PrfOpenProfile(NULLHANDLE, path.c_str());
  for (int i = 0; i < kRounds; ++i) {
    EXPECT_EQ(Text(hini, "A", ("a" + std::to_string(i)).c_str()), "v") << i;
    EXPECT_EQ(Text(hini, "B", ("b" + std::to_string(i)).c_str()), "v") << i;
  }
  EXPECT_EQ(Text(hini, "Shared", "ashared"), "a" + std::to_string(kRounds - 1));
  EXPECT_EQ(Text(hini, "Shared", "bshared"), "b" + std::to_string(kRounds - 1));
  PrfCloseProfile(hini);
  EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"Noctra.INI"});
}

}  // namespace
