// The profile file on disk: kept lines, reports of unreadable lines, symbolic links, failed
// saves that leave the old file intact, and two processes writing the same file at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "pm/pm.h"
#include "prf/prf_test_util.h"

namespace {

namespace fs = std::filesystem;
using prf_test::ReadFile;
using prf_test::TempDir;
using prf_test::WriteFile;

constexpr PCSZ kApp = "Tarvo's Noctra!";

// Runs `body` in a child process and returns its exit status (or 128 + signal).
template <typename F>
int InChild(F body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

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
  // Opened once, re-read by each of three writes: told once, with file and line.
  EXPECT_EQ(err, path + ":4: unreadable line; the line is kept as it is\n");
}

TEST(PrfFile, AnUnreadableLineIsReportedOnceHoweverOftenItIsOpened) {
  TempDir dir;
  const std::string path = dir / "p.ini";
  WriteFile(path, "[\"a\"]\n\"k\" = \"1\"\n\"k\" = \"2\"\n");
  for (int i = 0; i < 3; ++i) {
    ::testing::internal::CaptureStderr();
    const HINI hini = PrfOpenProfile(NULLHANDLE, path.c_str());
    EXPECT_EQ(Text(hini, "a", "k"), "1");
    PrfWriteProfileString(hini, "a", "other", "x");  // a save re-reads the file
    PrfCloseProfile(hini);
    const std::string err = ::testing::internal::GetCapturedStderr();
    if (i == 0) {
      EXPECT_NE(err.find(path + ":3: "), std::string::npos) << err;
    } else {
      EXPECT_EQ(err, "") << "told again at open " << i + 1;
    }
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

TEST(PrfFile, ADanglingLinkIsReplacedOnOpen) {
  TempDir dir;
  const std::string link = dir / "Noctra.INI";
  const std::string nowhere = dir / "sub/never.ini";
  fs::create_directory(dir / "sub");
  fs::create_symlink(nowhere, link);
  const HINI hini = PrfOpenProfile(NULLHANDLE, link.c_str());
  ASSERT_NE(hini, NULLHANDLE);
  PrfCloseProfile(hini);
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_regular_file(link));
  EXPECT_FALSE(fs::exists(nowhere));
}

// Failed saves, each made in a way that also works as root (which ignores permissions).
class PrfFailedSave : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_ / "Noctra.INI";
    WriteFile(path_, old_);
    hini_ = PrfOpenProfile(NULLHANDLE, path_.c_str());
    ASSERT_NE(hini_, NULLHANDLE);
  }
  void TearDown() override { PrfCloseProfile(hini_); }

  void ExpectOldFileOnly() {
    EXPECT_EQ(ReadFile(path_), old_);
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "Noctra.INI" || name == "Noctra.INI.lock") << "left behind: " << name;
    }
  }

  TempDir dir_;
  std::string path_;
  const std::string old_ = "[\"Tarvo's Noctra!\"]\n\"Time To Wait\" = \"\\x05\"\n";
  HINI hini_ = NULLHANDLE;
};

TEST_F(PrfFailedSave, FullDisk) {
  // A file size limit makes the write of the new file fail part-way, as a full disk does.
  const int status = InChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16, 16};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    const std::string big(400, 'x');
    return PrfWriteProfileString(hini_, kApp, "Big", big.c_str()) ? 1 : 0;
  });
  EXPECT_EQ(status, 0);
  ExpectOldFileOnly();
}

TEST_F(PrfFailedSave, LockCannotBeTaken) {
  fs::create_directory(path_ + ".lock");
  EXPECT_FALSE(PrfWriteProfileString(hini_, kApp, "Time To Wait", "\x0A"));
  fs::remove(path_ + ".lock");
  ExpectOldFileOnly();
}

TEST_F(PrfFailedSave, ReadOnlyDirectory) {
  fs::permissions(dir_.path(), fs::perms::owner_read | fs::perms::owner_exec);
  if (::geteuid() != 0) {
    EXPECT_FALSE(PrfWriteProfileString(hini_, kApp, "Time To Wait", "\x0A"));
  } else {
    // Root writes into read-only directories: save as an ordinary user in a child process.
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::chown(dir_.path().c_str(), kNobody, kNobody), 0);
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0);
    const pid_t child = fork();
    if (child == 0) {
      if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) _exit(2);
      _exit(PrfWriteProfileString(hini_, kApp, "Time To Wait", "\x0A") ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save into a read-only directory did not fail";
  }
  fs::permissions(dir_.path(), fs::perms::owner_all);
  ExpectOldFileOnly();
}

TEST_F(PrfFailedSave, AnotherProgramHoldingTheLockMakesTheSaveFailNotHang) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    const int fd = ::open((path_ + ".lock").c_str(), O_RDONLY | O_CREAT, 0666);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) _exit(1);
    if (::write(ready[1], "x", 1) != 1) _exit(1);
    ::pause();  // holds the lock until killed
    _exit(0);
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_FALSE(PrfWriteProfileString(hini_, kApp, "Time To Wait", "\x0A"));
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  ExpectOldFileOnly();
}

TEST_F(PrfFailedSave, DirectoryGone) {
  fs::remove_all(dir_.path());
  EXPECT_FALSE(PrfWriteProfileString(hini_, kApp, "Time To Wait", "\x0A"));
  char wait[2] = {5, 0};  // the handle still answers from what it read
  EXPECT_EQ(PrfQueryProfileString(hini_, kApp, "Time To Wait", wait, wait, 2), 2u);
  EXPECT_EQ(wait[0], 5);
  fs::create_directory(dir_.path());  // for the scratch directory's removal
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
}

}  // namespace
