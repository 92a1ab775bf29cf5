// The profile file on disk: reading it whole, replacing it atomically, and the advisory lock
// that serialises read-modify-write cycles between processes. Errors come back as values.
#pragma once

#include <string>
#include <string_view>

namespace pm::prf {

// Files larger than this are refused rather than read into memory.
inline constexpr size_t kMaxFileBytes = 16u << 20;

enum class ReadStatus { kOk, kAbsent, kFailed };

// Reads the file at `path` (through a symbolic link, if one is there) into `out`. kAbsent when
// nothing is at the name or a link dangles; kFailed for anything that is not a readable
// regular file of at most kMaxFileBytes.
ReadStatus ReadProfileFile(const std::string& path, std::string& out);

// Writes `content` to a new file beside `path`, flushes it to disk and renames it over `path`.
// A symbolic link at `path` is replaced, never written through. On failure `path` is left as it
// was and no temporary file stays behind.
bool ReplaceProfileFile(const std::string& path, std::string_view content);

// An exclusive flock on the side file "<path>.lock", held for the object's life. The side file
// survives the renames that replace the profile, so every process locks the same inode; it is
// never removed, since removing it would let two processes lock different files.
class ProfileLock {
 public:
  explicit ProfileLock(const std::string& path);
  ~ProfileLock();
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;

  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace pm::prf
