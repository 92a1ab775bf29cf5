// SPDX-License-Identifier: MIT
// A program that only holds a name on the session bus with libdbus and answers what the bus
// daemon sends it: what the library costs in unshared memory beside bus_bare_none
// (bench/footprint).
// Usage: bus_bare_libdbus NAME   (DBUS_SESSION_BUS_ADDRESS names the bus; runs until it is killed)
#include <dbus/dbus.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s NAME\n", argv[0]);
    return 2;
  }
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
  if (bus && dbus_bus_request_name(bus, argv[1], DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) !=
                 DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
    bus = nullptr;
  if (!bus) {
    std::fprintf(stderr, "bus_bare_libdbus: %s\n", error.message ? error.message : "no name");
    return 1;
  }
  std::puts("ready");
  std::fflush(stdout);
  while (dbus_connection_read_write_dispatch(bus, -1)) {
  }
  return 0;  // the bus went away
}
