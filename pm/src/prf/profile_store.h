// SPDX-License-Identifier: MIT
// The profile file on disk: reading it whole, replacing it atomically, and the advisory lock
// that serialises read-modify-write cycles between processes. Errors come back as values, with
// the reason in words (the system's text for an errno, or the store's own) for one message.
#pragma once

#include <string>
#include <string_view>

namespace pm::prf {

// Files larger than this are refused rather than read into memory.
inline constexpr size_t kMaxFileBytes = 16u << 20;

enum class ReadStatus { kOk, kAbsent, kFailed };

// Reads the file at `path` (through a symbolic link, if one is there) into `out`. kAbsent when
// nothing is at the name or a link dangles; kFailed for anything that is not a readable
// regular file of at most kMaxFileBytes, with the reason in `why`.
ReadStatus ReadProfileFile(const std::string& path, std::string& out, std::string& why);

// Whether `path` names an entry of an existing directory, so that it can be created there;
// false with the reason otherwise.
bool FolderExists(const std::string& path, std::string& why);

// Writes `content` to a new file beside `path`, flushes it to disk and renames it over `path`.
// A symbolic link at `path` is replaced, never written through. On failure `path` is left as it
// was, no temporary file stays behind and `why` holds the reason.
bool ReplaceProfileFile(const std::string& path, std::string_view content, std::string& why);

// An exclusive flock on the folder that holds the profile, held for the object's life. The
// folder outlives the renames that replace the profile, so every process locks the same inode,
// and nothing is added to the folder. It never blocks for long: another program's lock is
// waited out for about a second, then the lock fails.
class ProfileLock {
 public:
  explicit ProfileLock(const std::string& path);
  ~ProfileLock();
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;

  bool held() const { return fd_ >= 0; }
  // Why the lock is not held.
  const std::string& why() const { return why_; }

 private:
  int fd_ = -1;
  std::string why_;
};

// Test seam: called with the descriptor of every new file before anything is written to it, so
// a test can stand a device that fails writes (/dev/full) in its place. Null by default.
using NewFileHook = void (*)(int fd);
void SetNewFileHookForTesting(NewFileHook hook);

}  // namespace pm::prf
