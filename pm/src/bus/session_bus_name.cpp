// SPDX-License-Identifier: MIT
// The service's name: asked for queued at Open, its answer and the bus's signals taken here.
// The objects are there only while the name is ours, so a program that reaches us by our
// unique name while another owner serves is not served.
#include <systemd/sd-bus.h>

#include <cstdio>
#include <cstring>

#include "bus/session_bus.h"
#include "bus/session_bus_table.h"

namespace pm::bus {
namespace {

constexpr char kBusName[] = "org.freedesktop.DBus";

// The signal is the bus's own, about our name.
bool AboutOurName(sd_bus_message* m) {
  const char* sender = sd_bus_message_get_sender(m);
  const char* name = nullptr;
  return sender != nullptr && std::strcmp(sender, kBusName) == 0 &&
         sd_bus_message_read(m, "s", &name) >= 0 && std::strcmp(name, kInterface) == 0;
}

}  // namespace

int OnNameAnswered(sd_bus_message* m, void* self, sd_bus_error*) {
  return static_cast<SessionBus*>(self)->NameAnswered(m);
}
int OnNameAcquired(sd_bus_message* m, void* self, sd_bus_error*) {
  return static_cast<SessionBus*>(self)->NameAcquired(m);
}
int OnNameLost(sd_bus_message* m, void* self, sd_bus_error*) {
  return static_cast<SessionBus*>(self)->NameLost(m);
}

int SessionBus::NameAnswered(sd_bus_message* m) {
  nameRequest_ = sd_bus_slot_unref(nameRequest_);
  answerDueUs_ = UINT64_MAX;
  if (const sd_bus_error* e = sd_bus_message_get_error(m)) {
    if (sd_bus_error_has_name(e, SD_BUS_ERROR_NO_REPLY))
      std::fprintf(stderr, "%s: the session bus does not answer; not offering %s\n",
                   program_.c_str(), kInterface);
    else
      std::fprintf(stderr, "%s: the session bus refuses %s: %s\n", program_.c_str(), kInterface,
                   e->message ? e->message : e->name);
    Close();
    return 0;
  }
  uint32_t answer = 0;
  if (sd_bus_message_read(m, "u", &answer) < 0) return 0;
  if (answer == 1 || answer == 4) {  // the name is ours (NameAcquired says it too)
    Serve();
  } else if (answer == 2) {
    std::fprintf(stderr,
                 "%s: %s is offered on the session bus by another program; offering it "
                 "once that program leaves it\n",
                 program_.c_str(), kInterface);
  }
  return 0;
}

int SessionBus::NameAcquired(sd_bus_message* m) {
  if (AboutOurName(m)) Serve();
  return 0;
}

int SessionBus::NameLost(sd_bus_message* m) {
  if (AboutOurName(m)) StopServing();
  return 0;
}

void SessionBus::Serve() {
  if (Serving()) return;
  if (sd_bus_add_object_vtable(bus_, &objects_[0], kPathLong, kInterface, kVtable, this) < 0 ||
      sd_bus_add_object_vtable(bus_, &objects_[1], kPathShort, kInterface, kVtable, this) < 0)
    StopServing();
}

// Whoever owns the name now serves its holders: ours go.
void SessionBus::StopServing() {
  for (auto& s : objects_) s = sd_bus_slot_unref(s);
  inhibitions_ = {};
}

}  // namespace pm::bus
