// SPDX-License-Identifier: MIT
// Films and slides on a real X server with a private session bus: inhibitions over the bus,
// a player's resets of the server's idle time, and the desktop's own commands to blank. The
// one-minute waits are real here (the X server's idle time and the bus are under test); the
// same rules on the virtual clock are in tests/app/desktop_news_test.cpp.
#include <systemd/sd-bus.h>

#include <unistd.h>

#include <fstream>
#include <thread>

#include "e2e_fixture.h"
// clang-format off
#include <X11/extensions/scrnsaver.h>
// clang-format on

namespace e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr char kDest[] = "org.freedesktop.ScreenSaver";
constexpr char kPath[] = "/org/freedesktop/ScreenSaver";

// A program on the test's bus that holds inhibitions for as long as it stays connected.
class Holder {
 public:
  explicit Holder(const std::string& address) {
    sd_bus_new(&bus_);
    sd_bus_set_address(bus_, address.c_str());
    sd_bus_set_bus_client(bus_, 1);
    if (sd_bus_start(bus_) < 0) bus_ = sd_bus_unref(bus_);
  }
  ~Holder() { Leave(); }
  bool connected() const { return bus_ != nullptr; }
  uint32_t Inhibit() {
    sd_bus_message* reply = nullptr;
    uint32_t cookie = 0;
    if (sd_bus_call_method(bus_, kDest, kPath, kDest, "Inhibit", nullptr, &reply, "ss", "test",
                           "a film") >= 0)
      sd_bus_message_read(reply, "u", &cookie);
    sd_bus_message_unref(reply);
    return cookie;
  }
  bool UnInhibit(uint32_t cookie) {
    return sd_bus_call_method(bus_, kDest, kPath, kDest, "UnInhibit", nullptr, nullptr, "u",
                              cookie) >= 0;
  }
  void Leave() { bus_ = sd_bus_flush_close_unref(bus_); }

 private:
  sd_bus* bus_ = nullptr;
};

class FilmsOnX : public Desktop {
 protected:
  void SetUp() override {
    sessionBus = true;
    Desktop::SetUp();
  }
  // A one-minute wait in the profile the program reads at start.
  void StartWithOneMinute() {
    std::ofstream(dir + "/Noctra.INI") << "[\"Tarvo's Noctra!\"]\n\"Time To Wait\" = \"\\x01\"\n";
    StartApp();
    Move(500, 400);
  }
  // gdbus as a peer: it calls, prints the reply and leaves the bus.
  xenv::RunResult Gdbus(const std::string& method, std::vector<std::string> args = {}) {
    std::vector<std::string> argv = {
        "gdbus", "call",          "--address", busAddress, "--dest",
        kDest,   "--object-path", kPath,       "--method", std::string(kDest) + "." + method};
    argv.insert(argv.end(), args.begin(), args.end());
    return server->Run(argv);
  }
  bool NameOffered() { return Gdbus("GetActive").status == 0; }
  // The X server's own saver, as the server tells it: its state (ScreenSaverOn, Off) and the
  // time since the last input.
  struct Saver {
    int state = -1;
    unsigned long idleMs = 0;
  };
  Saver ServerSaver() {
    Saver s;
    if (XScreenSaverInfo* info = XScreenSaverAllocInfo()) {
      if (XScreenSaverQueryInfo(dpy, DefaultRootWindow(dpy), info)) s = {info->state, info->idle};
      XFree(info);
    }
    return s;
  }
  // The server's saver stays off while its idle time runs to twice its 3 s timeout.
  bool SaverHeldOff() {
    bool off = true;
    const bool past = WaitFor([&] {
      const Saver s = ServerSaver();
      off = off && s.state == ScreenSaverOff;
      return !off || s.idleMs >= 6000;
    });
    return past && off;
  }
  bool SaverOnWithin(std::chrono::milliseconds limit) {
    return WaitFor([&] { return ServerSaver().state == ScreenSaverOn; }, limit);
  }
  // The program's unshared memory (Private_Dirty), in kB.
  long PrivateDirtyKb() {
    std::ifstream f("/proc/" + std::to_string(app) + "/smaps_rollup");
    for (std::string line; std::getline(f, line);)
      if (line.rfind("Private_Dirty:", 0) == 0) return std::stol(line.substr(14));
    return -1;
  }
  std::string Log() {
    std::ifstream f(dir + "/noctra.log");
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }
};

TEST_F(FilmsOnX, InhibitionsHoldTheWaitUntilLiftedOrTheirHolderLeaves) {
  StartWithOneMinute();
  ASSERT_TRUE(WaitFor([&] { return NameOffered(); }));
  const auto start = Clock::now();
  Holder film(busAddress), gone(busAddress);
  ASSERT_TRUE(film.connected() && gone.connected());
  const uint32_t lifted = film.Inhibit(), kept = film.Inhibit();
  ASSERT_NE(lifted, 0u);
  ASSERT_NE(kept, 0u);
  ASSERT_NE(gone.Inhibit(), 0u);
  gone.Leave();  // its inhibition goes with it
  // gdbus holds what it asks for only as long as it runs, which is no time at all.
  EXPECT_EQ(Gdbus("Inhibit", {"gdbus", "a test"}).status, 0);
  std::this_thread::sleep_until(start + 75s);
  EXPECT_EQ(Cover(), 0u) << "blanked while a film held an inhibition";
  // One lifted by UnInhibit, the other by leaving: the wait counts from here.
  ASSERT_TRUE(film.UnInhibit(lifted));
  film.Leave();
  EXPECT_TRUE(WaitFor([&] { return Cover() != 0; }, 70s))
      << "not blanked a minute after the inhibitions ended";
  EXPECT_EQ(Gdbus("GetActive").out, "(true,)\n");
}

// A player that inhibits over the bus no longer suspends the server's saver itself: the
// inhibition holds it off (and its power saving) until it ends or the bus goes, and a peer's
// activity resets the server's idle time as input would.
TEST_F(FilmsOnX, AnInhibitionHoldsOffTheServersOwnSaver) {
  StartApp();
  ASSERT_TRUE(WaitFor([&] { return NameOffered(); }));
  // The timeout counts from the setting, the idle time from the last input: both from here.
  ASSERT_EQ(server->Run({"xset", "s", "3", "0"}).status, 0);
  ASSERT_EQ(server->Run({"xset", "s", "reset"}).status, 0);
  Holder film(busAddress);
  ASSERT_TRUE(film.connected());
  const uint32_t cookie = film.Inhibit();
  ASSERT_NE(cookie, 0u);
  EXPECT_TRUE(SaverHeldOff()) << "the server's saver came on during a film";
  ASSERT_TRUE(film.UnInhibit(cookie));
  EXPECT_TRUE(SaverOnWithin(7s)) << "the server's saver stayed off after the film";
  EXPECT_EQ(Gdbus("SimulateUserActivity").status, 0);
  EXPECT_TRUE(WaitFor([&] { return ServerSaver().state == ScreenSaverOff; }))
      << "SimulateUserActivity left the server's saver on";
  // The bus goes while a film holds an inhibition: the server's saver is no longer held off.
  ASSERT_NE(film.Inhibit(), 0u);
  EXPECT_TRUE(SaverHeldOff()) << "the server's saver came on during the second film";
  busDaemon.reset();
  EXPECT_TRUE(SaverOnWithin(7s)) << "the server's saver stayed off after the bus went";
}

TEST_F(FilmsOnX, APlayersResetsEveryTenSecondsKeepTheScreenOn) {
  StartWithOneMinute();
  const auto start = Clock::now();
  for (int i = 1; i <= 7; ++i) {
    std::this_thread::sleep_until(start + i * 10s);
    ASSERT_EQ(server->Run({"xset", "s", "reset"}).status, 0);
    EXPECT_EQ(Cover(), 0u) << "blanked at " << i * 10 << " s while a player reset the idle time";
  }
  std::this_thread::sleep_until(start + 75s);
  EXPECT_EQ(Cover(), 0u) << "blanked a minute after the start though the player reset since";
  EXPECT_TRUE(WaitFor([&] { return Cover() != 0; }, 70s))
      << "not blanked a minute after the player stopped";
}

TEST_F(FilmsOnX, TheDesktopsCommandsBlankAndTheBusAsksAndTells) {
  StartApp();
  Move(500, 400);
  ASSERT_TRUE(WaitFor([&] { return NameOffered(); }));
  EXPECT_EQ(Gdbus("GetActive").out, "(false,)\n");
  // `xset s activate`: as the corner does, at the next tick; a key ends it.
  ASSERT_EQ(server->Run({"xset", "s", "activate"}).status, 0);
  ASSERT_TRUE(WaitFor([&] { return Cover() != 0; })) << "xset s activate did not blank";
  EXPECT_TRUE(WaitFor([&] { return Gdbus("GetActive").out == "(true,)\n"; }));
  Key("space");
  ASSERT_TRUE(WaitFor([&] { return Cover() == 0; })) << "a key did not end it";
  // Asked over the bus, ended over the bus.
  EXPECT_EQ(Gdbus("SetActive", {"true"}).out, "(true,)\n");
  ASSERT_TRUE(WaitFor([&] { return Cover() != 0; })) << "SetActive(true) did not blank";
  EXPECT_EQ(Gdbus("SetActive", {"false"}).out, "(true,)\n");
  ASSERT_TRUE(WaitFor([&] { return Cover() == 0; })) << "SetActive(false) did not end it";
  EXPECT_EQ(Gdbus("GetActive").out, "(false,)\n");
  // A peer's malformed calls get errors and change nothing.
  EXPECT_NE(Gdbus("Inhibit", {"1"}).status, 0);
  EXPECT_NE(Gdbus("UnInhibit", {"'text'"}).status, 0);
  EXPECT_NE(Gdbus("Inhibit", {std::string(2000, 'a'), "reason"}).status, 0);
  EXPECT_EQ(Gdbus("GetActive").out, "(false,)\n");
  EXPECT_EQ(Log(), "");
}

// Another program offers the service first: Noctra says so once, waits in the bus's queue and
// offers the service once that program has gone.
TEST_F(FilmsOnX, ANameHeldByAnotherProgramIsTakenOnceItLeavesIt) {
  sd_bus* owner = nullptr;
  sd_bus_new(&owner);
  sd_bus_set_address(owner, busAddress.c_str());
  sd_bus_set_bus_client(owner, 1);
  ASSERT_GE(sd_bus_start(owner), 0);
  ASSERT_GE(sd_bus_request_name(owner, kDest, 0), 0);
  StartApp();
  ASSERT_TRUE(WaitFor([&] { return Log().find(kDest) != std::string::npos; }));
  ASSERT_TRUE(WaitTicks(3));  // ticks have run since: nothing further is said
  const std::string log = Log();
  EXPECT_EQ(log.find('\n'), log.size() - 1) << "said more than once: " << log;
  sd_bus_flush_close_unref(owner);
  EXPECT_TRUE(WaitFor([&] { return NameOffered(); })) << "the name was never taken";
  Holder film(busAddress);
  EXPECT_NE(film.Inhibit(), 0u);
}

// A bus that never answers (its daemon frozen) holds neither the window nor the end.
TEST_F(FilmsOnX, ABusThatNeverAnswersHoldsNothing) {
  busDaemon->Freeze(true);
  const auto start = Clock::now();
  StartApp();  // the main window, within the fixture's patience
  EXPECT_LT(Clock::now() - start, 10s) << "the main window waited for the bus";
  Move(2, 765);  // the corner still blanks
  EXPECT_TRUE(WaitFor([&] { return Cover() != 0; })) << "the corner waited for the bus";
  Move(500, 400);
  ASSERT_TRUE(WaitFor([&] { return Cover() == 0; }));
  const auto end = Clock::now();
  EXPECT_EQ(EndApp(), "");
  EXPECT_LT(Clock::now() - end, 5s) << "SIGTERM waited for the bus";
  busDaemon->Freeze(false);
}

// Two calls with 30 MiB names, refused, leave the program's unshared memory where it was. The
// Release program's allocator is the system's (a sanitizer's keeps freed blocks on purpose).
TEST_F(FilmsOnX, RefusedHugeCallsLeaveNoMemoryHeld) {
  bin = NOCTRA_RELEASE_BIN;
  if (access(bin.c_str(), X_OK) != 0) GTEST_SKIP() << "no Release program at " << bin;
  StartApp();
  ASSERT_TRUE(WaitFor([&] { return NameOffered(); }));
  ASSERT_TRUE(WaitTicks(2));
  const long before = PrivateDirtyKb();
  ASSERT_GT(before, 0);
  sd_bus* peer = nullptr;
  sd_bus_new(&peer);
  sd_bus_set_address(peer, busAddress.c_str());
  sd_bus_set_bus_client(peer, 1);
  ASSERT_GE(sd_bus_start(peer), 0);
  const std::string huge(30u << 20, 'x');
  for (int i = 0; i < 2; ++i) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    EXPECT_LT(sd_bus_call_method(peer, kDest, kPath, kDest, "Inhibit", &error, nullptr, "ss",
                                 huge.c_str(), "a film"),
              0);
    EXPECT_STREQ(error.name, SD_BUS_ERROR_INVALID_ARGS);
    sd_bus_error_free(&error);
  }
  sd_bus_flush_close_unref(peer);
  long after = 0;
  EXPECT_TRUE(WaitFor([&] { return (after = PrivateDirtyKb()) <= before + 2048; }, 5s))
      << "unshared memory " << before << " kB before, " << after << " kB after";
}

}  // namespace
}  // namespace e2e
