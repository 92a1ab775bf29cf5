// SPDX-License-Identifier: MIT
#include "host/x11/x11_idle_pages.h"

#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

// Older C libraries do not name it; the kernel has had it since 5.4 and answers EINVAL before.
#ifndef MADV_PAGEOUT
#define MADV_PAGEOUT 21
#endif

namespace pm::host::x11 {

void IdlePages::Quiet() {
  if (quietWaits_ < kQuietWaits && ++quietWaits_ == kQuietWaits) released_ = ops_.release();
}

void IdlePages::Covered() {
  quietWaits_ = 0;
  if (released_) ops_.prefetch();
  released_ = false;
}

namespace {

struct Walk {
  uintptr_t page;
  bool release;  // page out, or read back
  bool ok = true;
  bool seenProgram = false;
};

// The first object the dynamic linker reports is the program itself. Only segments without
// write permission are given back: the writable one holds relocated data, which the file does
// not. Paging out keeps the contents (unlike discarding), so even a page a debugger patched
// stays as it is.
int OnObject(dl_phdr_info* info, size_t, void* data) {
  auto& r = *static_cast<Walk*>(data);
  r.seenProgram = true;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD || (ph.p_flags & PF_W) || ph.p_memsz == 0) continue;
    const uintptr_t start = (info->dlpi_addr + ph.p_vaddr) & ~(r.page - 1);
    const uintptr_t end = (info->dlpi_addr + ph.p_vaddr + ph.p_memsz + r.page - 1) & ~(r.page - 1);
    void* at = reinterpret_cast<void*>(start);
    if (!r.release) {
      madvise(at, end - start, MADV_WILLNEED);
      continue;
    }
    // Without read-ahead a page faulted back in brings only itself, not its neighbours.
    madvise(at, end - start, MADV_RANDOM);
    if (madvise(at, end - start, MADV_PAGEOUT) != 0) r.ok = false;
  }
  return 1;  // no further objects
}

}  // namespace

bool ReleaseProgramPages() {
  Walk r{static_cast<uintptr_t>(sysconf(_SC_PAGESIZE)), true};
  dl_iterate_phdr(OnObject, &r);
  // Pages out of the mapping but still cached would be mapped again, a block at a time, by the
  // next fault near them; so the file's cached pages that nobody maps go too.
  const int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
  }
  return r.seenProgram && r.ok;
}

void PrefetchProgramPages() {
  Walk r{static_cast<uintptr_t>(sysconf(_SC_PAGESIZE)), false};
  dl_iterate_phdr(OnObject, &r);
}

}  // namespace pm::host::x11
