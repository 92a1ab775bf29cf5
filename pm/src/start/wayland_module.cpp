// SPDX-License-Identifier: MIT
#include "start/wayland_module.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace pm::start {

std::string WaylandModulePath() {
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof exe) return {};
  std::string_view dir(exe, static_cast<size_t>(n));
  dir = dir.substr(0, dir.rfind('/'));
  // The kernel's path has no link and no `..` in it, so each leading `../` of the fixed part
  // takes one folder off it.
  std::string_view rel = NOCTRA_WAYLAND_MODULE;
  while (rel.starts_with("../") && !dir.empty()) {
    rel.remove_prefix(3);
    dir = dir.substr(0, dir.rfind('/'));
  }
  std::string path(dir);
  path += '/';
  path += rel;
  return path;
}

void WaylandModule::Close::operator()(void* handle) const { dlclose(handle); }

bool WaylandModule::Load(std::string& error) {
  const std::string path = WaylandModulePath();
  std::string why = "the program's own file (/proc/self/exe) cannot be read";
  if (!path.empty()) {
    handle_.reset(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
    host::wayland::ModuleEntry entry = nullptr;
    if (handle_)
      entry = reinterpret_cast<host::wayland::ModuleEntry>(
          dlsym(handle_.get(), host::wayland::kModuleEntry));
    if (entry != nullptr) module_ = entry();
    if (module_ != nullptr && module_->connect != nullptr) return true;
    const char* said = dlerror();
    why = said != nullptr ? said : "its entry gives no host";
    module_ = nullptr;
    handle_.reset();
  }
  // The loader's text begins with the path as a rule; the line names it once.
  std::string_view said = why;
  if (said.starts_with(path) && said.substr(path.size()).starts_with(": "))
    said.remove_prefix(path.size() + 2);
  error = "cannot load the Wayland host " + path + ": ";
  error += said;
  return false;
}

std::unique_ptr<host::Host> WaylandModule::Connect(std::string_view program, std::string& error,
                                                   host::wayland::Outcome& outcome) const {
  return module_->connect(program, error, outcome);
}

}  // namespace pm::start
