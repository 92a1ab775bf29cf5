// SPDX-License-Identifier: MIT
// The service's methods. Peers are untrusted: sd-bus has checked each call's signature against
// the table; texts are bounded here, inhibitions by their table, and every failure is an error
// reply to the caller, never more.
#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstring>

#include "bus/session_bus.h"
#include "bus/session_bus_table.h"

namespace pm::bus {
namespace {

// Counted by strlen, without the terminator: a text of 1024 bytes passes, one of 1025 is refused.
constexpr size_t kMaxText = 1024;  // an application's name or reason, in bytes

// Makes a plain function, as the table needs, out of each handler. `self` is the user data that
// Serve registers with the table; the handler's result goes back to sd-bus unchanged.
template <int (SessionBus::*method)(sd_bus_message*)>
int Call(sd_bus_message* m, void* self, sd_bus_error*) {
  return (static_cast<SessionBus*>(self)->*method)(m);
}

// The text goes through "%s", so a percent sign in it is not read as a format.
int ReplyError(sd_bus_message* m, const char* name, const char* text) {
  return sd_bus_reply_method_errorf(m, name, "%s", text);
}

}  // namespace

// The signatures here must agree with what each handler reads and replies; an argument left empty
// gives that side no names.
const sd_bus_vtable kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD_WITH_NAMES("Inhibit", "ss", SD_BUS_PARAM(application) SD_BUS_PARAM(reason), "u",
                             SD_BUS_PARAM(cookie), Call<&SessionBus::Inhibit>, 0),
    SD_BUS_METHOD_WITH_NAMES("UnInhibit", "u", SD_BUS_PARAM(cookie), "", ,
                             Call<&SessionBus::UnInhibit>, 0),
    SD_BUS_METHOD("SimulateUserActivity", "", "", Call<&SessionBus::SimulateUserActivity>, 0),
    SD_BUS_METHOD_WITH_NAMES("GetActive", "", , "b", SD_BUS_PARAM(active),
                             Call<&SessionBus::GetActive>, 0),
    SD_BUS_METHOD_WITH_NAMES("SetActive", "b", SD_BUS_PARAM(active), "b", SD_BUS_PARAM(done),
                             Call<&SessionBus::SetActive>, 0),
    SD_BUS_METHOD_WITH_NAMES("GetActiveTime", "", , "u", SD_BUS_PARAM(seconds),
                             Call<&SessionBus::GetActiveTime>, 0),
    SD_BUS_METHOD_WITH_NAMES("GetSessionIdleTime", "", , "u", SD_BUS_PARAM(seconds),
                             Call<&SessionBus::GetSessionIdleTime>, 0),
    SD_BUS_SIGNAL_WITH_NAMES("ActiveChanged", "b", SD_BUS_PARAM(active), 0),
    SD_BUS_VTABLE_END,
};

int SessionBus::Inhibit(sd_bus_message* m) {
  const char* application = nullptr;
  const char* reason = nullptr;
  if (sd_bus_message_read(m, "ss", &application, &reason) < 0)
    return ReplyError(m, SD_BUS_ERROR_INVALID_ARGS, "two strings expected");
  if (std::strlen(application) > kMaxText || std::strlen(reason) > kMaxText)
    return ReplyError(m, SD_BUS_ERROR_INVALID_ARGS, "application or reason too long");
  const char* holder = sd_bus_message_get_sender(m);
  if (holder == nullptr) return ReplyError(m, SD_BUS_ERROR_ACCESS_DENIED, "no sender");
  // The inhibition is entered before the caller is followed: Prune drops a follow whose holder has
  // none.
  const uint32_t cookie = inhibitions_.Add(holder);
  if (cookie == 0) return ReplyError(m, SD_BUS_ERROR_LIMITS_EXCEEDED, "too many inhibitions");
  // A caller followed already passes at once. On failure the new entry is taken out again, since
  // nothing would end it if the caller left the bus.
  if (!FollowHolder(holder)) {
    inhibitions_.Remove(cookie, holder);
    return ReplyError(m, SD_BUS_ERROR_FAILED, "cannot follow the caller on the bus");
  }
  return sd_bus_reply_method_return(m, "u", cookie);
}

int SessionBus::UnInhibit(sd_bus_message* m) {
  uint32_t cookie = 0;
  if (sd_bus_message_read(m, "u", &cookie) < 0)
    return ReplyError(m, SD_BUS_ERROR_INVALID_ARGS, "a cookie expected");
  const char* holder = sd_bus_message_get_sender(m);
  // The sender goes along with the cookie. The result is not looked at, so the reply is empty
  // whether or not something was removed.
  if (holder != nullptr) inhibitions_.Remove(cookie, holder);
  return sd_bus_reply_method_return(m, "");
}

int SessionBus::SimulateUserActivity(sd_bus_message* m) {
  // Kept until TakeNews, while the display hears of it at once.
  news_.activity = true;
  desktop_.UserActive();
  return sd_bus_reply_method_return(m, "");
}

int SessionBus::GetActive(sd_bus_message* m) {
  return sd_bus_reply_method_return(m, "b", static_cast<int>(blanked_));
}

int SessionBus::SetActive(sd_bus_message* m) {
  int on = 0;
  if (sd_bus_message_read(m, "b", &on) < 0)
    return ReplyError(m, SD_BUS_ERROR_INVALID_ARGS, "a boolean expected");
  // Blanked already: nothing to do, and nothing kept to blank again after the user's key.
  if (on != 0 && blanked_) return sd_bus_reply_method_return(m, "b", 1);
  // The later request replaces the earlier: true and then false before TakeNews leaves only
  // `unblank`. The reply says the request was noted; `blanked_` changes only in SetBlanked.
  news_.blank = on != 0;
  news_.unblank = on == 0;
  return sd_bus_reply_method_return(m, "b", 1);
}

int SessionBus::GetActiveTime(sd_bus_message* m) {
  // Unsigned subtraction survives the clock's wrap: blanked at 4294967000 and asked at 1704 gives
  // 2000 ms, so 2 seconds.
  const uint32_t seconds = blanked_ ? (desktop_.NowMs() - blankedAt_) / 1000u : 0u;
  return sd_bus_reply_method_return(m, "u", seconds);
}

int SessionBus::GetSessionIdleTime(sd_bus_message* m) {
  // Part seconds are dropped: 1999 ms is told as 1.
  const uint32_t seconds = desktop_.IdleMs() / 1000u;
  return sd_bus_reply_method_return(m, "u", seconds);
}

}  // namespace pm::bus
