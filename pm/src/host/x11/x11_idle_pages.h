// SPDX-License-Identifier: MIT
// Giving back the program's own code and constant pages once it has gone quiet.
//
// Start-up touches nearly all of the program file: window creation, layout, resources, fonts and
// the first paints, and the kernel maps file pages in blocks around each fault. None of that is
// needed while the program only ticks, yet it stays resident for good. After a few waits in a
// row in which nothing happened, the read-only parts of the program file are paged out once;
// the tick takes back the few pages it uses, and anything else comes back when it is next run.
// Nothing is lost: only pages that the file itself holds are given back. What ends a blanking
// must not wait for the disk, though: while the screen is blanked nothing is given back, and
// when a blanking begins after a release, the file is read back in ahead of need.
#pragma once

namespace pm::host::x11 {

// Pages out the program file's read-only segments; false when the kernel cannot do it.
bool ReleaseProgramPages();
// Reads them back into the page cache ahead of need (without waiting for the reads).
void PrefetchProgramPages();

class IdlePages {
 public:
  struct Ops {
    bool (*release)() = ReleaseProgramPages;
    void (*prefetch)() = PrefetchProgramPages;
  };
  IdlePages() = default;
  // Tests count the calls of their own `ops`.
  explicit IdlePages(Ops ops) : ops_(ops) {}
  // Something was delivered: the program is busy, and may touch cold pages again.
  void Active() { quietWaits_ = 0; }
  // A wait ended at its deadline with nothing delivered; after enough of them in a row the
  // pages are given back, once until the next Active.
  void Quiet();
  // The screen is blanked: nothing is given back meanwhile, and what was is read back.
  void Covered();

  static constexpr int kQuietWaits = 5;

 private:
  Ops ops_;
  int quietWaits_ = 0;
  bool released_ = false;  // given back and not read back since
};

}  // namespace pm::host::x11
