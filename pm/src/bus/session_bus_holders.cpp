// SPDX-License-Identifier: MIT
// The holders of inhibitions, followed on the bus: a holder's inhibitions go when its unique
// name leaves the bus. Only those names are followed (one match with the name as its first
// argument), so other programs coming and going never wake the service; and only the bus
// itself says that a name left.
//
// The match is asked for when a holder's first inhibition comes, and then whether the name is
// still there: the bus answers in order, so a holder that left before the match was in place is
// told by that answer, one that leaves after it by the signal.
#include <systemd/sd-bus.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "bus/session_bus.h"

namespace pm::bus {
namespace {

constexpr char kBusName[] = "org.freedesktop.DBus";

// A unique name (":1.42") needs no quoting in a match.
bool PlainUniqueName(const std::string& name) {
  return name.size() > 1 && name[0] == ':' && std::all_of(name.begin() + 1, name.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                  c == '.' || c == '_' || c == '-';
         });
}

int OnHolderChanged(sd_bus_message* m, void* follow, sd_bus_error*) {
  auto* f = static_cast<SessionBus::Follow*>(follow);
  const char* sender = sd_bus_message_get_sender(m);
  const char* name = nullptr;
  const char* oldOwner = nullptr;
  const char* newOwner = nullptr;
  if (sender == nullptr || std::strcmp(sender, kBusName) != 0) return 0;  // a peer's word
  if (sd_bus_message_read(m, "sss", &name, &oldOwner, &newOwner) < 0) return 0;
  if (*newOwner == '\0' && f->name == name) f->service->HolderGone(f->name);
  return 0;
}

// The bus refused the match: a holder that cannot be followed keeps no inhibition.
int OnHolderMatched(sd_bus_message* m, void* follow, sd_bus_error*) {
  auto* f = static_cast<SessionBus::Follow*>(follow);
  if (sd_bus_message_is_method_error(m, nullptr)) f->service->HolderGone(f->name);
  return 0;
}

// The answer to whether the holder is still on the bus: an error says it is not.
int OnHolderChecked(sd_bus_message* m, void* follow, sd_bus_error*) {
  auto* f = static_cast<SessionBus::Follow*>(follow);
  f->check = sd_bus_slot_unref(f->check);
  if (sd_bus_message_is_method_error(m, nullptr)) f->service->HolderGone(f->name);
  return 0;
}

}  // namespace

SessionBus::Follow::~Follow() {
  sd_bus_slot_unref(match);
  sd_bus_slot_unref(check);
}

bool SessionBus::FollowHolder(const std::string& holder) {
  for (const auto& f : follows_)
    if (f->name == holder) return true;
  if (!PlainUniqueName(holder)) return false;
  auto f = std::make_unique<Follow>();
  f->service = this;
  f->name = holder;
  const std::string match =
      "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
      "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='" +
      holder + "'";
  if (sd_bus_add_match_async(bus_, &f->match, match.c_str(), OnHolderChanged, OnHolderMatched,
                             f.get()) < 0 ||
      sd_bus_call_method_async(bus_, &f->check, kBusName, "/org/freedesktop/DBus", kBusName,
                               "GetNameOwner", OnHolderChecked, f.get(), "s", holder.c_str()) < 0)
    return false;
  follows_.push_back(std::move(f));
  return true;
}

void SessionBus::HolderGone(std::string_view name) { inhibitions_.RemoveHolder(name); }

// After the messages are handled, never inside a follow's own callback.
void SessionBus::Prune() {
  std::erase_if(follows_, [&](const auto& f) { return !inhibitions_.Holds(f->name); });
}

}  // namespace pm::bus
