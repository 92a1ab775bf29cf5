// SPDX-License-Identifier: MIT
// A program that only holds a name on the session bus with sd-bus and answers what the bus
// daemon sends it: what the library costs in unshared memory beside bus_bare_none
// (bench/footprint).
// Usage: bus_bare_sdbus NAME   (DBUS_SESSION_BUS_ADDRESS names the bus; runs until it is killed)
#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s NAME\n", argv[0]);
    return 2;
  }
  sd_bus* bus = nullptr;
  int r = sd_bus_open_user(&bus);
  if (r >= 0) r = sd_bus_request_name(bus, argv[1], 0);
  if (r < 0) {
    std::fprintf(stderr, "bus_bare_sdbus: %s\n", std::strerror(-r));
    return 1;
  }
  std::puts("ready");
  std::fflush(stdout);
  for (;;) {
    r = sd_bus_process(bus, nullptr);
    if (r < 0) return 0;  // the bus went away
    if (r == 0 && sd_bus_wait(bus, UINT64_MAX) < 0) return 0;
  }
}
