// SPDX-License-Identifier: MIT
// The service's names and sd-bus's table of its methods and signal.
#pragma once

#include <systemd/sd-bus.h>

namespace pm::bus {

inline constexpr char kInterface[] = "org.freedesktop.ScreenSaver";
inline constexpr char kPathLong[] = "/org/freedesktop/ScreenSaver";
inline constexpr char kPathShort[] = "/ScreenSaver";

// The same table at both paths; sd-bus checks each call's signature against it, answers
// Introspect from it, and hands the handlers the SessionBus as user data.
extern const sd_bus_vtable kVtable[];

// The bus's answer to the name's request and its signals about the name (session_bus_name.cpp).
int OnNameAnswered(sd_bus_message* m, void* self, sd_bus_error* error);
int OnNameAcquired(sd_bus_message* m, void* self, sd_bus_error* error);
int OnNameLost(sd_bus_message* m, void* self, sd_bus_error* error);

}  // namespace pm::bus
