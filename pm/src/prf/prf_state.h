// SPDX-License-Identifier: MIT
// The profile service's process-wide state, as the start of a program sees it.
#pragma once

namespace pm::prf {

// Called as a program starts (WinInitialize): closes every profile handle left open and
// forgets which files were told about on stderr, so each run starts from nothing.
void StartAfresh();

}  // namespace pm::prf
