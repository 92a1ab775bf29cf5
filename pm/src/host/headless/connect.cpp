// SPDX-License-Identifier: MIT
// A program linked with the headless host runs on a virtual desktop of its own.
#include "host/headless/headless_host.h"

namespace pm::host {

std::unique_ptr<Host> Connect(std::string_view, std::string&) {
  return std::make_unique<headless::HeadlessHost>();
}

}  // namespace pm::host
