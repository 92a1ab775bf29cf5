// SPDX-License-Identifier: MIT
// File access of the profile service: whole-file reads, atomic replacement, the folder lock.
#include "prf/profile_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>

namespace pm::prf {
namespace {

NewFileHook& NewFileHookSlot() {
  static NewFileHook hook = nullptr;
  return hook;
}

LockPause& LockPauseSlot() {
  static LockPause pause = nullptr;
  return pause;
}

// The lock's own pause: 100 x 10 ms, about a second.
bool PauseBeforeRetry(int tries) {
  constexpr int kTries = 100;
  constexpr useconds_t kPauseUs = 10000;
  if (tries >= kTries) return false;
  ::usleep(kPauseUs);
  return true;
}

std::string Errno(int error) { return std::strerror(error); }

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;  // no progress: the device took nothing
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The pieces through a buffer, so that many small ones cost few system calls; large ones go
// straight from where they are.
bool WritePieces(int fd, std::span<const std::string_view> pieces) {
  constexpr size_t kBufferBytes = 64 * 1024;
  std::string buffer;
  buffer.reserve(kBufferBytes);
  for (const std::string_view piece : pieces) {
    if (buffer.size() + piece.size() > kBufferBytes) {
      if (!WriteAll(fd, buffer)) return false;
      buffer.clear();
    }
    if (piece.size() >= kBufferBytes) {
      if (!WriteAll(fd, piece)) return false;
    } else {
      buffer += piece;
    }
  }
  return WriteAll(fd, buffer);
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The start of every temporary name of the profile `path`; the pid, a count and the attempt
// follow, joined by '-'.
std::string TempPrefix(const std::string& path) { return "." + BaseOf(path) + ".new-"; }

// A temporary name beside the profile that no other process or call of ours picks.
std::string TempName(const std::string& path, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  return DirectoryOf(path) + "/" + TempPrefix(path) + std::to_string(::getpid()) + "-" +
         std::to_string(counter++) + "-" + std::to_string(attempt);
}

// The pid of a temporary name of ours (the part after the prefix: "<pid>-<n>-<attempt>"), or 0
// for any other name.
pid_t PidOfTempName(std::string_view rest) {
  pid_t pid = 0;
  int fields = 0;
  while (!rest.empty()) {
    unsigned long long number = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    if (error != std::errc() || end == rest.data()) return 0;
    if (fields == 0) {
      if (number == 0 || number > static_cast<unsigned long long>(INT32_MAX)) return 0;
      pid = static_cast<pid_t>(number);
    }
    ++fields;
    rest.remove_prefix(static_cast<size_t>(end - rest.data()));
    if (rest.empty()) break;
    if (rest.front() != '-') return 0;
    rest.remove_prefix(1);
    if (rest.empty()) return 0;
  }
  return fields == 3 ? pid : 0;
}

// Whether a process of this user (or any, for root) lives with the pid, and so may be writing
// the file. Our own pid is not: a save of ours writes one file at a time, and this is asked
// before it starts.
bool WriterLives(pid_t pid) {
  if (pid == ::getpid()) return false;
  return ::kill(pid, 0) == 0;  // ESRCH: gone; EPERM: the pid is another user's now
}

int64_t Nanoseconds(const timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

FileStamp StampFrom(const struct stat& st) {
  FileStamp stamp;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = static_cast<uint64_t>(st.st_size);
  stamp.modified = Nanoseconds(st.st_mtim);
  stamp.changed = Nanoseconds(st.st_ctim);
  // Times in whole seconds (or two, on FAT) cannot tell a version from an edit made in the
  // same second: such a version is trusted only once it is older than that.
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const bool coarse = st.st_mtim.tv_nsec == 0 || st.st_ctim.tv_nsec == 0;
  stamp.known = !coarse || std::max(st.st_mtim.tv_sec, st.st_ctim.tv_sec) + 2 < now.tv_sec;
  return stamp;
}

// The version at `path` now, through a link; not known when stat fails.
FileStamp StampOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? StampFrom(st) : FileStamp();
}

}  // namespace

void SetNewFileHookForTesting(NewFileHook hook) { NewFileHookSlot() = hook; }
void SetLockPauseForTesting(LockPause pause) { LockPauseSlot() = pause; }

ReadStatus ReadProfileFile(const std::string& path, FileText& out, std::string& why,
                           FileStamp* stamp, const FileStamp* held) {
  out.clear();
  if (stamp) *stamp = FileStamp();
  // O_NONBLOCK: a FIFO at the name must not hang the caller; it is refused below.
  const int fd = OpenRetrying(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return ReadStatus::kAbsent;
    why = Errno(errno);
    return ReadStatus::kFailed;
  }
  struct stat st {};
  ReadStatus status = ReadStatus::kOk;
  if (::fstat(fd, &st) != 0) {
    why = Errno(errno);
    status = ReadStatus::kFailed;
  } else if (S_ISDIR(st.st_mode)) {
    why = Errno(EISDIR);
    status = ReadStatus::kFailed;
  } else if (!S_ISREG(st.st_mode)) {
    why = "not a regular file";
    status = ReadStatus::kFailed;
  } else if (static_cast<unsigned long long>(st.st_size) > kMaxFileBytes) {
    why = kTooLarge;
    status = ReadStatus::kFailed;
  } else if (held && held->known && StampFrom(st) == *held) {
    status = ReadStatus::kUnchanged;
    if (stamp) *stamp = *held;
  }
  if (status == ReadStatus::kOk) {
    // Read in place, with room for an edit or two: the text becomes the document, and
    // growing it by doubling would hold two copies of it for a moment. Room never written is
    // never resident.
    const auto size = static_cast<size_t>(st.st_size);
    out.reserve(size + size / 16 + 1024);
    out.resize(size + 1);  // one byte more shows a file that grew since fstat
    size_t got = 0;
    for (;;) {
      if (got == out.size()) {
        if (out.size() > kMaxFileBytes) {
          why = kTooLarge;
          status = ReadStatus::kFailed;
          break;
        }
        out.resize(std::min(out.size() * 2, kMaxFileBytes + 1));
      }
      const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = Errno(errno);
        status = ReadStatus::kFailed;
      }
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    out.resize(got);
  }
  ::close(fd);
  if (status != ReadStatus::kOk) {
    out = FileText();
  } else if (stamp) {
    // As fstat saw it before the read: an edit during the read shows as a newer version.
    *stamp = StampFrom(st);
  }
  return status;
}

bool FolderExists(const std::string& path, std::string& why) {
  struct stat st {};
  if (::stat(DirectoryOf(path).c_str(), &st) != 0) {
    why = Errno(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    why = Errno(ENOTDIR);
    return false;
  }
  return true;
}

bool ReplaceProfileFile(const std::string& path, std::span<const std::string_view> pieces,
                        std::string& why, FileStamp* stamp) {
  if (stamp) *stamp = FileStamp();
  std::string temp;
  int fd = -1;
  for (unsigned attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    temp = TempName(path, attempt);
    // O_EXCL | O_NOFOLLOW: never reuse or write through anything already at the name.
    fd = OpenRetrying(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    why = Errno(errno);
    return false;
  }
  if (NewFileHook hook = NewFileHookSlot()) hook(fd);

  // The new file is readable by no more users than the old contents were: it takes the mode
  // and group of the regular file it replaces, or of the one a link at the name points to
  // (whose contents it now holds). A group it cannot give (not one of ours) takes the group's
  // permissions along, or members of our own group could read what they could not before.
  struct stat old {};
  struct stat mine {};
  bool ok = true;
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) && ::fstat(fd, &mine) == 0) {
    mode_t mode = old.st_mode & 07777;
    if (mine.st_gid != old.st_gid && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      mode &= ~static_cast<mode_t>(S_IRWXG | S_ISGID);
    }
    ok = ::fchmod(fd, mode) == 0;
  }
  ok = ok && WritePieces(fd, pieces) && ::fsync(fd) == 0;
  int error = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    why = Errno(error);
    return false;
  }
  // Make the rename itself durable; the new file is in place either way.
  const int dir = OpenRetrying(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  // After the rename, which changes the new file's ctime.
  if (stamp) *stamp = StampOf(path);
  return true;
}

std::vector<std::string> RemoveLeftovers(const std::string& path) {
  std::vector<std::string> removed;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(DirectoryOf(path).c_str()), ::closedir);
  if (!dir) return removed;
  const std::string prefix = TempPrefix(path);
  const uid_t me = ::geteuid();
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name(entry->d_name);
    if (!name.starts_with(prefix)) continue;
    const pid_t pid = PidOfTempName(name.substr(prefix.size()));
    if (pid == 0 || WriterLives(pid)) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode) || st.st_uid != me) {
      continue;
    }
    if (::unlinkat(::dirfd(dir.get()), entry->d_name, 0) == 0) removed.emplace_back(name);
  }
  std::sort(removed.begin(), removed.end());
  return removed;
}

ProfileLock::ProfileLock(const std::string& path) {
  fd_ = OpenRetrying(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    why_ = Errno(errno);
    return;
  }
  // The program has one thread: never block on another process's lock. Try again after each
  // pause for a while, then give up, and the write fails as any failed write does.
  const LockPause pause = LockPauseSlot() ? LockPauseSlot() : PauseBeforeRetry;
  for (int tries = 1;; ++tries) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
    if (errno != EWOULDBLOCK && errno != EINTR) {
      why_ = Errno(errno);
      break;
    }
    why_ = "another program holds the lock on its folder";
    if (!pause(tries)) break;
  }
  ::close(fd_);
  fd_ = -1;
}

ProfileLock::~ProfileLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace pm::prf
