// SPDX-License-Identifier: MIT
// A private session bus for a test: dbus-daemon of its own, which prints its address and is
// stopped by its pid when the object goes, so no test ever touches the user's session bus.
#pragma once

#include <sys/types.h>

#include <string>

namespace xenv {

class BusDaemon {
 public:
  // A session bus; with `config`, the bus that configuration file describes.
  explicit BusDaemon(const std::string& config = "");
  ~BusDaemon();
  BusDaemon(const BusDaemon&) = delete;
  BusDaemon& operator=(const BusDaemon&) = delete;

  // The address to hand to programs (DBUS_SESSION_BUS_ADDRESS); empty when it did not start.
  const std::string& address() const { return address_; }
  // Stops the daemon where it stands (SIGSTOP), as a bus that never answers, or lets it go on.
  void Freeze(bool frozen);

 private:
  pid_t pid_ = -1;
  std::string address_;
};

}  // namespace xenv
