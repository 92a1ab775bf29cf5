// SPDX-License-Identifier: MIT
// The service on a private dbus-daemon, in this process: peers call it asynchronously and both
// sides are pumped until the answer is in, so one thread serves and asks.
#include "bus/session_bus.h"
#include "xenv/bus_daemon.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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
    daemon.emplace();
    address_ = daemon->address();
    ASSERT_FALSE(address_.empty()) << "dbus-daemon printed no address";
    setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    service.emplace(desktop);
    ASSERT_TRUE(service->Open("noctra"));
    ASSERT_TRUE(Pump([&] { return service->Serving(); })) << "the name never came";
  }
  void TearDown() override {
    for (sd_bus*& p : peers_) p = sd_bus_flush_close_unref(p);
    service.reset();
    daemon.reset();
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
  // Lets every service (`service` and `also`) and every peer read until `done` or a few seconds
  // pass; with `serve` false the services read nothing.
  bool Pump(const std::function<bool()>& done, bool serve = true) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::vector<SessionBus*> services = also;
      if (service) services.push_back(&*service);
      if (!serve) services.clear();
      std::vector<pollfd> fds(services.size());
      int timeout = 20;
      for (size_t i = 0; i < services.size(); ++i) services[i]->BeforePoll(fds[i], timeout);
      for (sd_bus* p : peers_)
        if (p) fds.push_back({sd_bus_get_fd(p), static_cast<short>(sd_bus_get_events(p)), 0});
      poll(fds.data(), fds.size(), timeout);
      for (size_t i = 0; i < services.size(); ++i) services[i]->AfterPoll(fds[i]);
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
  // A call whose reply is one value of `type`.
  template <typename T>
  T Get(sd_bus* peer, const char* method, const char* type) {
    Answer a;
    T value{};
    Call(peer, "/ScreenSaver", method, a);
    EXPECT_EQ(a.error, "") << method;
    if (a.reply) sd_bus_message_read(a.reply, type, &value);
    return value;
  }
  // The unique name that owns the service's name now.
  std::string Owner(sd_bus* peer) {
    const char* owner = nullptr;
    sd_bus_creds* creds = nullptr;
    std::string name;
    if (sd_bus_get_name_creds(peer, kDest, SD_BUS_CREDS_UNIQUE_NAME, &creds) >= 0 &&
        sd_bus_creds_get_unique_name(creds, &owner) >= 0)
      name = owner;
    sd_bus_creds_unref(creds);
    return name;
  }

  FakeDesktop desktop;
  std::optional<SessionBus> service;
  std::vector<SessionBus*> also;  // more services to pump
  std::optional<xenv::BusDaemon> daemon;

 private:
  std::string address_;
  std::vector<sd_bus*> peers_;
};

TEST_F(SessionBusTest, InhibitionsHoldUntilLiftedOrTheirHolderLeaves) {
  sd_bus* film = Peer();
  sd_bus* call = Peer();
  const uint32_t cookie = Inhibit(film);
  ASSERT_NE(cookie, 0u);
  EXPECT_TRUE(service->TakeNews().inhibited);
  EXPECT_EQ(desktop.inhibited, std::vector<bool>{true});
  Answer other;
  Call(call, "/org/freedesktop/ScreenSaver", "UnInhibit", other,
       [&](sd_bus_message* m) { sd_bus_message_append(m, "u", cookie); });
  EXPECT_TRUE(service->TakeNews().inhibited) << "another program lifted the film's inhibition";
  Answer lifted;
  Call(film, "/ScreenSaver", "UnInhibit", lifted,
       [&](sd_bus_message* m) { sd_bus_message_append(m, "u", cookie); });
  EXPECT_FALSE(service->TakeNews().inhibited);
  EXPECT_EQ(desktop.inhibited, (std::vector<bool>{true, false}));
  ASSERT_NE(Inhibit(call), 0u);
  sd_bus_close(call);
  EXPECT_TRUE(Pump([&] { return !service->TakeNews().inhibited; }))
      << "a holder that left kept its inhibition";
  EXPECT_EQ(desktop.inhibited, (std::vector<bool>{true, false, true, false}));
}

// The bytes waiting in a socket name the method: its call has reached the reader.
bool CallWaits(int fd, std::string_view member) {
  std::vector<char> bytes(1 << 16);
  const ssize_t n = recv(fd, bytes.data(), bytes.size(), MSG_PEEK | MSG_DONTWAIT);
  return n > 0 && std::string_view(bytes.data(), static_cast<size_t>(n)).find(member) !=
                      std::string_view::npos;
}

// A holder that leaves while the service begins to follow it is not missed: the bus, frozen
// meanwhile, sees its leaving and the service's questions about it in either order.
TEST_F(SessionBusTest, AHolderThatLeavesAtOnceTakesItsInhibitionWithIt) {
  pollfd slot{};
  int timeout = -1;
  service->BeforePoll(slot, timeout);
  for (int round = 0; round < 20; ++round) {
    sd_bus* film = Peer();
    sd_bus_message* m = nullptr;
    ASSERT_GE(sd_bus_message_new_method_call(film, &m, kDest, "/ScreenSaver", kDest, "Inhibit"), 0);
    sd_bus_message_append(m, "ss", "test", "a film");
    ASSERT_GE(sd_bus_send(film, m, nullptr), 0);
    sd_bus_message_unref(m);
    sd_bus_flush(film);
    // The bus is frozen once the call is in the service's socket, which reads nothing meanwhile:
    // what is readable may be something else first (the name's notices, the last round's
    // answers), with the call behind it.
    ASSERT_TRUE(Pump([&] { return CallWaits(slot.fd, "Inhibit"); }, false))
        << "the call did not reach the service";
    daemon->Freeze(true);
    sd_bus_close(film);
    ASSERT_TRUE(Pump([&] { return service->TakeNews().inhibited; })) << "round " << round;
    daemon->Freeze(false);
    ASSERT_TRUE(Pump([&] { return !service->TakeNews().inhibited; }))
        << "round " << round << ": a holder that had left kept its inhibition";
  }
}

// The bus stops reading while the service has much to write: its end waits only a moment.
TEST_F(SessionBusTest, ABusThatStopsReadingHoldsNotTheEnd) {
  daemon->Freeze(true);
  // ActiveChanged, twice each: past the 8 MiB that sd-bus asks of the socket
  for (int i = 0; i < 60000; ++i) service->SetBlanked(i % 2 == 0);
  pollfd slot{};
  int timeout = -1;
  service->BeforePoll(slot, timeout);
  ASSERT_TRUE(slot.events & POLLOUT) << "nothing left to write";
  const auto start = std::chrono::steady_clock::now();
  service.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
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
  EXPECT_EQ(desktop.userActive, 1) << "the display's idle time was not started again";
  Call(peer, "/org/freedesktop/ScreenSaver", "SetActive", blank,
       [](sd_bus_message* m) { sd_bus_message_append(m, "b", 1); });
  int done = 0;
  sd_bus_message_read(blank.reply, "b", &done);
  EXPECT_TRUE(done);
  EXPECT_TRUE(service->Asked()) << "the host would not know to answer at once";
  EXPECT_EQ(service->TakeNews(), (pm::host::DesktopNews{.activity = true, .blank = true}));
  EXPECT_EQ(service->TakeNews(), pm::host::DesktopNews{});
  EXPECT_FALSE(service->Asked());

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
  EXPECT_EQ(Get<uint32_t>(peer, "GetActiveTime", "u"), 0u) << "not blanked";
  desktop.now = 0xFFFFF000u;  // the blanking's length is counted across the clock's wrap
  service->SetBlanked(true);
  EXPECT_TRUE(Pump([&] { return heard.signals == 2; }));
  EXPECT_EQ(heard.active, 1);
  EXPECT_EQ(Get<int>(peer, "GetActive", "b"), 1);
  desktop.now += 3999;
  EXPECT_EQ(Get<uint32_t>(peer, "GetActiveTime", "u"), 3u);
  desktop.now += 62001;
  EXPECT_EQ(Get<uint32_t>(peer, "GetActiveTime", "u"), 66u);
  EXPECT_EQ(Get<uint32_t>(peer, "GetSessionIdleTime", "u"), 42u);
  service->SetBlanked(false);
  EXPECT_TRUE(Pump([&] { return heard.signals == 4; }));
  EXPECT_EQ(heard.active, 0);
  EXPECT_EQ(Get<uint32_t>(peer, "GetActiveTime", "u"), 0u) << "blanking has ended";
  EXPECT_EQ(Get<int>(peer, "GetActive", "b"), 0);
}

// Another program offers the service first: the second waits in the bus's queue, says so once,
// serves nobody meanwhile, and serves once the name is its own.
TEST_F(SessionBusTest, ANameAlreadyOfferedIsTakenOnceItsOwnerLeavesIt) {
  FakeDesktop elsewhere;
  SessionBus second(elsewhere);
  also.push_back(&second);
  sd_bus* peer = Peer();
  const std::string first = Owner(peer);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(second.Open("noctra"));
  ASSERT_TRUE(Pump([&] { return !second.Asking(); })) << "the bus never answered";
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_NE(Inhibit(peer), 0u);
  EXPECT_NE(said.find(kDest), std::string::npos) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "said more than once: " << said;
  EXPECT_FALSE(second.Serving());
  EXPECT_TRUE(service->TakeNews().inhibited) << "the first owner did not serve";
  EXPECT_FALSE(second.TakeNews().inhibited);
  service.reset();  // the first owner leaves
  ASSERT_TRUE(Pump([&] { return second.Serving(); })) << "the name was never taken";
  EXPECT_NE(Owner(peer), first);
  ASSERT_NE(Inhibit(peer), 0u);
  EXPECT_TRUE(second.TakeNews().inhibited);
  EXPECT_EQ(elsewhere.inhibited, std::vector<bool>{true});
}

// Only the bus itself says that a holder left: a peer's NameOwnerChanged, sent straight to the
// service, lifts nothing.
TEST_F(SessionBusTest, APeersWordThatAHolderLeftIsNotTaken) {
  sd_bus* film = Peer();
  sd_bus* forger = Peer();
  ASSERT_NE(Inhibit(film), 0u);
  const char* filmName = nullptr;
  ASSERT_GE(sd_bus_get_unique_name(film, &filmName), 0);
  sd_bus_message* m = nullptr;
  ASSERT_GE(sd_bus_message_new_signal(forger, &m, "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                      "NameOwnerChanged"),
            0);
  sd_bus_message_append(m, "sss", filmName, filmName, "");
  sd_bus_message_set_destination(m, Owner(forger).c_str());
  ASSERT_GE(sd_bus_send(forger, m, nullptr), 0);
  sd_bus_message_unref(m);
  // Read by the service before the forger's next call, which the bus delivers after it.
  EXPECT_EQ(Get<int>(forger, "GetActive", "b"), 0);
  EXPECT_TRUE(service->TakeNews().inhibited) << "a peer's signal lifted the film's inhibition";
}

// Programs that come and go without an inhibition never reach the service: nothing of theirs
// waits on its connection.
TEST_F(SessionBusTest, OtherProgramsComingAndGoingNeverReachTheService) {
  sd_bus* film = Peer();
  ASSERT_NE(Inhibit(film), 0u);
  // The service's own questions about the film (sent before its answer) are answered by the
  // time it answers the film's next call.
  EXPECT_EQ(Get<int>(film, "GetActive", "b"), 0);
  sd_bus* observer = Peer();
  int heard = 0;
  auto hear = [](sd_bus_message*, void* h, sd_bus_error*) { return ++*static_cast<int*>(h), 0; };
  ASSERT_GE(sd_bus_match_signal(observer, nullptr, "org.freedesktop.DBus", nullptr,
                                "org.freedesktop.DBus", "NameOwnerChanged", hear, &heard),
            0);
  constexpr int kComers = 10;
  for (int i = 0; i < kComers; ++i) {
    sd_bus* p = nullptr;
    sd_bus_new(&p);
    sd_bus_set_address(p, daemon->address().c_str());
    sd_bus_set_bus_client(p, 1);
    ASSERT_GE(sd_bus_start(p), 0);
    const char* name = nullptr;
    ASSERT_GE(sd_bus_get_unique_name(p, &name), 0);  // on the bus
    sd_bus_flush_close_unref(p);
  }
  // Every coming and going told (each is two signals) while the service read nothing.
  ASSERT_TRUE(Pump([&] { return heard >= 2 * kComers; }, false));
  pollfd slot{};
  int timeout = -1;
  service->BeforePoll(slot, timeout);
  int waiting = -1;
  ASSERT_EQ(ioctl(slot.fd, FIONREAD, &waiting), 0);
  EXPECT_EQ(waiting, 0) << "bytes for the service from programs that held nothing";
  EXPECT_TRUE(service->TakeNews().inhibited);
}

// The bus goes: every inhibition goes with it, and the display hears it.
TEST_F(SessionBusTest, TheBusLostTakesTheInhibitionsWithIt) {
  sd_bus* film = Peer();
  ASSERT_NE(Inhibit(film), 0u);
  ASSERT_EQ(desktop.inhibited, std::vector<bool>{true});
  daemon.reset();
  ASSERT_TRUE(Pump([&] { return !service->Connected(); })) << "the service kept a lost bus";
  EXPECT_FALSE(service->TakeNews().inhibited);
  EXPECT_EQ(desktop.inhibited, (std::vector<bool>{true, false}));
}

// A bus that takes the connection and never answers holds nothing: Open and the end return at
// once, and the service is given up with one line once its patience is out.
class SilentBus : public ::testing::TestWithParam<bool> {};

TEST_P(SilentBus, HoldsNothingAndIsGivenUpWithOneLine) {
  using Clock = std::chrono::steady_clock;
  std::optional<xenv::BusDaemon> daemon;
  std::string address;
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  if (GetParam()) {  // a bus daemon frozen where it stands
    daemon.emplace();
    address = daemon->address();
    daemon->Freeze(true);
  } else {  // a socket that takes connections and never says a word
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    const std::string path = testing::TempDir() + "silent-bus-" + std::to_string(getpid());
    unlink(path.c_str());
    std::snprintf(at.sun_path, sizeof at.sun_path, "%s", path.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(listen(listener, 8), 0);
    address = "unix:path=" + path;
  }
  setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  FakeDesktop desktop;
  auto start = Clock::now();
  std::optional<SessionBus> service(std::in_place, desktop);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(service->Open("noctra", 300));
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500)) << "Open waited for the bus";
  while (service->Connected() && Clock::now() - start < std::chrono::seconds(5)) {
    pollfd slot{};
    int timeout = 1000;
    service->BeforePoll(slot, timeout);
    const auto before = Clock::now();
    poll(&slot, 1, timeout);
    service->AfterPoll(slot);
    EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(1100)) << "a wait past its bound";
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(service->Connected()) << "not given up";
  EXPECT_NE(said.find("does not answer"), std::string::npos) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "not one line: " << said;
  // A second service, ended while the bus still has not answered, ends at once.
  start = Clock::now();
  service.emplace(desktop);
  EXPECT_TRUE(service->Open("noctra"));
  service.reset();
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500)) << "the end waited for the bus";
  close(listener);
}

INSTANTIATE_TEST_SUITE_P(Buses, SilentBus, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Frozen" : "Mute"; });

}  // namespace
