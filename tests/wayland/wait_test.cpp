// SPDX-License-Identifier: MIT
// The one-minute wait on headless sway and on KWin, in real time: it blanks, and a key or a
// click ends it; a window holding an idle inhibitor keeps it off. Apart from the other tests, so
// that ctest starts these long ones first.
#include <chrono>
#include <fstream>
#include <thread>

#include "wayland/inhibitor.h"
#include "wayland/session.h"

namespace wltest {
namespace {

// What ends a blanking the one-minute wait began: a key, or a click where the pointer rests.
enum class Ending { Key, Click };

void PrintTo(Ending e, std::ostream* os) { *os << (e == Ending::Key ? "key" : "click"); }

class Wait : public OnDesk<std::tuple<Kind, Ending>> {};

TEST_P(Wait, AMinuteBlanksAndInputEndsIt) {
  std::ofstream(dir + "/Noctra.INI") << "[\"Tarvo's Noctra!\"]\n\"Time To Wait\" = \"\\x01\"\n";
  StartApp();
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(WaitFor([&] { return Black(); }, 90s, 1s)) << "a minute without input did not blank\n"
                                                         << Output();
  EXPECT_GE(std::chrono::steady_clock::now() - start, 59s) << "blanked before the wait was over";
  if (std::get<1>(GetParam()) == Ending::Key) {
    Key("x");
  } else {
    pointer->Click();
  }
  EXPECT_TRUE(WaitFor([&] { return !Black(); })) << "the screen stayed black";
}

INSTANTIATE_TEST_SUITE_P(Endings, Wait,
                         ::testing::Combine(Desks(), ::testing::Values(Ending::Key, Ending::Click)),
                         [](const auto& info) {
                           return KindName(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) == Ending::Key ? "_Key" : "_Click");
                         });

class Inhibited : public OnDesk<> {};

INSTANTIATE_TEST_SUITE_P(Compositors, Inhibited, Desks(),
                         [](const auto& info) { return KindName(info.param); });

TEST_P(Inhibited, AWindowHoldingAnIdleInhibitorKeepsTheWaitOff) {
  std::ofstream(dir + "/Noctra.INI") << "[\"Tarvo's Noctra!\"]\n\"Time To Wait\" = \"\\x01\"\n";
  std::string error;
  const auto film = InhibitorWindow::Open(error);
  ASSERT_TRUE(film) << error;
  StartApp();
  // Past the minute, and a few ticks more: what has not blanked by then does not.
  const auto until = std::chrono::steady_clock::now() + 65s;
  bool black = false;
  while (!black && std::chrono::steady_clock::now() < until) {
    black = Black();
    std::this_thread::sleep_for(1s);
  }
  EXPECT_FALSE(black) << "the wait blanked under a window holding an idle inhibitor";
}

}  // namespace
}  // namespace wltest
