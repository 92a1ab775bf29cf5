// SPDX-License-Identifier: MIT
// The program's name, which the host gives its top-level windows as their class (WM_CLASS on
// X11): the last part of the name the program was started by, as the start-up code hands it
// over from argv[0]; without one (a test running the program in-process), the executable's.
#include <unistd.h>

#include <array>
#include <string>

#include "core/internal.h"

namespace pm::core {
namespace {

std::string& NameSlot() {
  static std::string name;
  return name;
}

std::string_view LastPart(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string ExecutableName() {
  std::array<char, 4096> path{};
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return {};
  return std::string(LastPart({path.data(), static_cast<size_t>(n)}));
}

}  // namespace

void UseProgramName(std::string_view argv0) { NameSlot() = LastPart(argv0); }

std::string_view ProgramName() {
  std::string& name = NameSlot();
  if (name.empty()) name = ExecutableName();
  return name;
}

}  // namespace pm::core
