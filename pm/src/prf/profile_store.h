// SPDX-License-Identifier: MIT
// The profile file on disk: reading it whole, replacing it atomically, and the advisory lock
// that serialises read-modify-write cycles between processes. Errors come back as values, with
// the reason in words (the system's text for an errno, or the store's own) for one message.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "prf/page_allocator.h"

namespace pm::prf {

// A profile of up to 16 MiB is read and saved, with room for 1 MiB that saves add to it: a
// file is read up to 17 MiB, and a save that would make it larger is refused, so whatever a
// save wrote is read back. A larger file is refused as it is found, and left as it is.
inline constexpr size_t kMaxFileBytes = (16u << 20) + (1u << 20);
inline constexpr const char* kTooLarge = "larger than 17 MiB, the most a profile may be";

// kUnchanged: the file is still the version the caller holds, and was not read.
enum class ReadStatus { kOk, kUnchanged, kAbsent, kFailed };

// One version of the file, as fstat tells it: a save that finds the file as its handle last
// read it need not read it again. Every save replaces the file by a rename, so another
// program's save shows as another inode; an edit in place shows in the size or the times
// (unless it keeps the size and lands within the same tick of the file system's clock, a
// moment as short as that in which a save could write over it anyway). On a file system whose
// times count whole seconds (nanoseconds 0), a version less than two seconds old is never
// `known`.
struct FileStamp {
  bool known = false;  // false: nothing to compare, read the file
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t modified = 0;  // nanoseconds since the epoch
  int64_t changed = 0;
  bool operator==(const FileStamp&) const = default;
};

// Reads the file at `path` (through a symbolic link, if one is there) into `out`. kAbsent when
// nothing is at the name or a link dangles; kFailed for anything that is not a readable
// regular file of at most kMaxFileBytes, with the reason in `why`. `stamp` (may be null) gets
// the version read. When `held` is the version found (opened and fstat'ed, which on a network
// file system also fetches its attributes afresh), nothing is read: kUnchanged, and `out` is
// left empty.
ReadStatus ReadProfileFile(const std::string& path, FileText& out, std::string& why,
                           FileStamp* stamp = nullptr, const FileStamp* held = nullptr);

// Whether `path` names an entry of an existing directory, so that it can be created there;
// false with the reason otherwise.
bool FolderExists(const std::string& path, std::string& why);

// Writes `pieces`, one after the other, to a new file beside `path`, flushes it to disk and
// renames it over `path`. A symbolic link at `path` is replaced, never written through. The new
// file is readable by no more users than the old one: it takes the mode of the regular file it
// replaces, or of the one a link at `path` points to, and that file's group; where the group
// cannot be given, the group's permissions are dropped. On failure `path` is left as it was, no
// temporary file stays behind and `why` holds the reason. `stamp` (may be null) gets the
// version written.
bool ReplaceProfileFile(const std::string& path, std::span<const std::string_view> pieces,
                        std::string& why, FileStamp* stamp = nullptr);

// Removes the temporary files beside `path` that saves killed while they wrote left there:
// regular files of this user named as ReplaceProfileFile names them, whose process (the pid in
// the name) no longer lives or is no longer this user's. Call with the folder's lock held, so
// no save of ours is writing one. Returns the names removed.
std::vector<std::string> RemoveLeftovers(const std::string& path);

// An exclusive flock on the folder that holds the profile, held for the object's life. The
// folder outlives the renames that replace the profile, so every process locks the same inode,
// and nothing is added to the folder. It never blocks for long: another program's lock is
// waited out for about a second (100 pauses of 10 ms between tries), then the lock fails.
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

// Test seam: stands in for the lock's pause after its `tries`-th failed try (1, 2, ...), and
// returns whether to try again, so a test decides what happens meanwhile instead of the
// clock. Null: the 10 ms pauses above.
using LockPause = bool (*)(int tries);
void SetLockPauseForTesting(LockPause pause);

}  // namespace pm::prf
