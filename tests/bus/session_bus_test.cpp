// SPDX-License-Identifier: MIT
// The service on a private dbus-daemon, in this process: peers call it asynchronously and both
// sides are pumped until the answer is in, so one thread serves and asks.
#include "bus/session_bus.h"
#include "xenv/bus_daemon.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using pm::bus::SessionBus;
constexpr char kDest[] = "org.freedesktop.ScreenSaver";

// The display the service serves: a clock the test sets, a fixed idle time, and what the
// service told it.
struct FakeDesktop final : pm::bus::Desktop {
  uint32_t now = 1000;
  std::vector<bool> inhibited;  // each Inhibited call, in order
  int userActive = 0;
  uint32_t NowMs() override { return now; }
  uint32_t IdleMs() override { return 42000u; }
  void Inhibited(bool held) override { inhibited.push_back(held); }
  void UserActive() override { ++userActive; }
};

class SessionBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    daemon_.emplace();
    address_ = daemon_->address();
    ASSERT_FALSE(address_.empty()) << "dbus-daemon printed no address";
    setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    service.emplace(desktop);
    ASSERT_TRUE(service->Open());
  }
  void TearDown() override {
    for (sd_bus*& p : peers_) p = sd_bus_flush_close_unref(p);
    service.reset();
    daemon_.reset();
  }

  sd_bus* Peer() {
    sd_bus* p = nullptr;
    sd_bus_new(&p);
    sd_bus_set_address(p, address_.c_str());
    sd_bus_set_bus_client(p, 1);
    EXPECT_GE(sd_bus_start(p), 0);
    peers_.push_back(p);
    return p;
  }
  // Serves and lets every peer read until `done` or a few seconds pass.
  bool Pump(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      pollfd fds[8];
      nfds_t n = 1;
      int timeout = 20;
      service->BeforePoll(fds[0], timeout);
      for (sd_bus* p : peers_)
        if (p) fds[n++] = {sd_bus_get_fd(p), static_cast<short>(sd_bus_get_events(p)), 0};
      poll(fds, n, timeout);
      service->AfterPoll(fds[0]);
      for (sd_bus* p : peers_)
        if (p)
          while (sd_bus_process(p, nullptr) > 0) {
          }
    }
    return true;
  }
  struct Answer {
    bool in = false;
    std::string error;
    sd_bus_message* reply = nullptr;
    ~Answer() { sd_bus_message_unref(reply); }
  };
  static int Take(sd_bus_message* m, void* a, sd_bus_error*) {
    auto* answer = static_cast<Answer*>(a);
    answer->in = true;
    if (const sd_bus_error* e = sd_bus_message_get_error(m)) answer->error = e->name;
    answer->reply = sd_bus_message_ref(m);
    return 0;
  }
  // A call from `peer` with arguments appended by `args`; pumped until answered.
  void Call(sd_bus* peer, const char* path, const char* method, Answer& a,
            const std::function<void(sd_bus_message*)>& args = {}) {
    sd_bus_message* m = nullptr;
    ASSERT_GE(sd_bus_message_new_method_call(peer, &m, kDest, path, kDest, method), 0);
    if (args) args(m);
    ASSERT_GE(sd_bus_call_async(peer, nullptr, m, Take, &a, 0), 0);
    sd_bus_message_unref(m);
    ASSERT_TRUE(Pump([&] { return a.in; })) << method << " got no answer";
  }
  uint32_t Inhibit(sd_bus* peer, std::string* error = nullptr) {
    Answer a;
    Call(peer, "/ScreenSaver", "Inhibit", a,
         [](sd_bus_message* m) { sd_bus_message_append(m, "ss", "test", "a film"); });
    uint32_t cookie = 0;
    if (a.error.empty()) sd_bus_message_read(a.reply, "u", &cookie);
    if (error) *error = a.error;
    return cookie;
  }

  FakeDesktop desktop;
  std::optional<SessionBus> service;

 private:
  std::optional<xenv::BusDaemon> daemon_;
  std::string address_;
  std::vector<sd_bus*> peers_;
};

TEST_F(SessionBusTest, InhibitionsHoldUntilLiftedOrTheirHolderLeaves) {
  sd_bus* film = Peer();
  sd_bus* call = Peer();
  const uint32_t cookie = Inhibit(film);
  ASSERT_NE(cookie, 0u);
  EXPECT_TRUE(service->TakeNews().inhibited);
  Answer other;
  Call(call, "/org/freedesktop/ScreenSaver", "UnInhibit", other,
       [&](sd_bus_message* m) { sd_bus_message_append(m, "u", cookie); });
  EXPECT_TRUE(service->TakeNews().inhibited) << "another program lifted the film's inhibition";
  Answer lifted;
  Call(film, "/ScreenSaver", "UnInhibit", lifted,
       [&](sd_bus_message* m) { sd_bus_message_append(m, "u", cookie); });
  EXPECT_FALSE(service->TakeNews().inhibited);
  ASSERT_NE(Inhibit(call), 0u);
  sd_bus_close(call);
  EXPECT_TRUE(Pump([&] { return !service->TakeNews().inhibited; }))
      << "a holder that left kept its inhibition";
}

TEST_F(SessionBusTest, APeerIsBoundedAndItsMalformedCallsAreRefused) {
  sd_bus* peer = Peer();
  std::string error;
  for (int i = 0; i < 8; ++i) ASSERT_NE(Inhibit(peer), 0u);
  EXPECT_EQ(Inhibit(peer, &error), 0u);
  EXPECT_EQ(error, SD_BUS_ERROR_LIMITS_EXCEEDED);
  Answer wrong;
  Call(peer, "/ScreenSaver", "Inhibit", wrong,
       [](sd_bus_message* m) { sd_bus_message_append(m, "u", 7u); });
  EXPECT_EQ(wrong.error, SD_BUS_ERROR_INVALID_ARGS);
  Answer huge;
  const std::string big(5000, 'x');
  Call(peer, "/ScreenSaver", "Inhibit", huge,
       [&](sd_bus_message* m) { sd_bus_message_append(m, "ss", big.c_str(), "r"); });
  EXPECT_EQ(huge.error, SD_BUS_ERROR_INVALID_ARGS);
  Answer none;
  Call(peer, "/ScreenSaver", "SetActive", none);
  EXPECT_EQ(none.error, SD_BUS_ERROR_INVALID_ARGS);
  EXPECT_EQ(service->TakeNews(), (pm::host::DesktopNews{.inhibited = true}));
}

TEST_F(SessionBusTest, RequestsAreToldOnceAndTheStateIsTold) {
  sd_bus* peer = Peer();
  Answer act, blank;
  Call(peer, "/ScreenSaver", "SimulateUserActivity", act);
  Call(peer, "/org/freedesktop/ScreenSaver", "SetActive", blank,
       [](sd_bus_message* m) { sd_bus_message_append(m, "b", 1); });
  int done = 0;
  sd_bus_message_read(blank.reply, "b", &done);
  EXPECT_TRUE(done);
  EXPECT_EQ(service->TakeNews(), (pm::host::DesktopNews{.activity = true, .blank = true}));
  EXPECT_EQ(service->TakeNews(), pm::host::DesktopNews{});

  // ActiveChanged at both paths when blanking starts; GetActive and the times follow.
  struct Heard {
    int signals = 0;
    int active = -1;
  } heard;
  auto hear = [](sd_bus_message* m, void* h, sd_bus_error*) {
    auto* heard = static_cast<Heard*>(h);
    ++heard->signals;
    sd_bus_message_read(m, "b", &heard->active);
    return 0;
  };
  ASSERT_GE(
      sd_bus_match_signal(peer, nullptr, nullptr, nullptr, kDest, "ActiveChanged", hear, &heard),
      0);
  service->SetBlanked(true);
  EXPECT_TRUE(Pump([&] { return heard.signals == 2; }));
  EXPECT_EQ(heard.active, 1);
  Answer get, idle;
  Call(peer, "/ScreenSaver", "GetActive", get);
  int on = 0;
  sd_bus_message_read(get.reply, "b", &on);
  EXPECT_TRUE(on);
  Call(peer, "/ScreenSaver", "GetSessionIdleTime", idle);
  uint32_t seconds = 0;
  sd_bus_message_read(idle.reply, "u", &seconds);
  EXPECT_EQ(seconds, 42u);
  service->SetBlanked(false);
  EXPECT_TRUE(Pump([&] { return heard.signals == 4; }));
  EXPECT_EQ(heard.active, 0);
}

TEST_F(SessionBusTest, ANameAlreadyOfferedIsLeftToItsOwner) {
  FakeDesktop elsewhere;
  SessionBus second(elsewhere);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(second.Open());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find(kDest), std::string::npos) << said;
  EXPECT_FALSE(second.Connected());
}

}  // namespace
