// SPDX-License-Identifier: MIT
// The Wayland host is a module of the program's own, loaded only where a compositor may be, so
// that an X11 session maps none of the Wayland libraries. Its path is fixed when the program is
// built, relative to the program's own file (/proc/self/exe), in the build tree as installed;
// never taken from the environment, the current folder or a library search path.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/wayland/wl_connect.h"

namespace pm::start {

class WaylandModule {
 public:
  // Loads the module and finds its entry; false with `error` naming the path and what the
  // loader said.
  bool Load(std::string& error);
  // The host's Connect (wl_connect.h); only after Load succeeded. The host it makes must be
  // gone before this object is.
  std::unique_ptr<host::Host> Connect(std::string_view program, std::string& error,
                                      host::wayland::Outcome& outcome) const;

 private:
  struct Close {
    void operator()(void* handle) const;
  };
  std::unique_ptr<void, Close> handle_;
  const host::wayland::Module* module_ = nullptr;
};

// Where the module is: the folder of the program's own file and the path fixed at build time
// from there; empty when the program's file cannot be read.
std::string WaylandModulePath();

}  // namespace pm::start
