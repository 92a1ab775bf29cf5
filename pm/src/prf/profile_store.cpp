// SPDX-License-Identifier: MIT
// File access of the profile service: whole-file reads, atomic replacement, the folder lock.
#include "prf/profile_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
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

// A temporary name beside the profile that no other process or call of ours picks.
std::string TempName(const std::string& path, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  return DirectoryOf(path) + "/." + BaseOf(path) + ".new-" + std::to_string(::getpid()) + "-" +
         std::to_string(counter++) + "-" + std::to_string(attempt);
}

}  // namespace

void SetNewFileHookForTesting(NewFileHook hook) { NewFileHookSlot() = hook; }
void SetLockPauseForTesting(LockPause pause) { LockPauseSlot() = pause; }

ReadStatus ReadProfileFile(const std::string& path, FileText& out, std::string& why) {
  out.clear();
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
  if (status != ReadStatus::kOk) out = FileText();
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
                        std::string& why) {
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

  // The new file keeps the permissions of the regular file it replaces.
  struct stat old {};
  bool ok = true;
  if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    ok = ::fchmod(fd, old.st_mode & 07777) == 0;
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
  return true;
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
