// SPDX-License-Identifier: MIT
// Ending a child process the tests started: asked first, killed when it does not listen.
#pragma once

#include <sys/types.h>

#include <chrono>

namespace xenv {

// SIGTERM, then SIGKILL if `pid` has not ended within `patience`; reaps it either way. True when
// it ended by itself; its wait status in `status` when given.
bool EndChild(pid_t pid, std::chrono::milliseconds patience, int* status = nullptr);

}  // namespace xenv
