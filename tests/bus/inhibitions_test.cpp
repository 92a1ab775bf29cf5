// SPDX-License-Identifier: MIT
// The table of inhibitions: cookies, holders and bounds.
#include "bus/inhibitions.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

namespace {

using pm::bus::Inhibitions;

TEST(Inhibitions, OnlyTheHolderLiftsItsOwn) {
  Inhibitions t;
  const uint32_t a = t.Add(":1.5"), b = t.Add(":1.6");
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_FALSE(t.Remove(a, ":1.6")) << "another holder lifted it";
  EXPECT_FALSE(t.Remove(12345, ":1.5"));
  EXPECT_TRUE(t.Remove(a, ":1.5"));
  EXPECT_FALSE(t.Remove(a, ":1.5")) << "lifted twice";
  EXPECT_TRUE(t.Held());
  EXPECT_TRUE(t.Remove(b, ":1.6"));
  EXPECT_FALSE(t.Held());
}

TEST(Inhibitions, AHolderThatLeavesTakesAllItsOwnAndNoOthers) {
  Inhibitions t;
  t.Add(":1.5");
  t.Add(":1.5");
  const uint32_t other = t.Add(":1.7");
  t.RemoveHolder(":1.5");
  EXPECT_EQ(t.size(), 1u);
  EXPECT_TRUE(t.Remove(other, ":1.7"));
}

TEST(Inhibitions, BoundedPerHolderAndInAll) {
  Inhibitions t;
  for (size_t i = 0; i < Inhibitions::kPerHolder; ++i) ASSERT_NE(t.Add(":1.1"), 0u);
  EXPECT_EQ(t.Add(":1.1"), 0u) << "one holder went past its bound";
  for (size_t h = 2; t.size() < Inhibitions::kInAll; ++h)
    ASSERT_NE(t.Add(":1." + std::to_string(h)), 0u);
  EXPECT_EQ(t.Add(":2.0"), 0u) << "the table went past its bound";
  t.RemoveHolder(":1.1");
  EXPECT_NE(t.Add(":2.0"), 0u) << "room made is room again";
}

// The counter starts near its wrap: it goes past 0 and past the cookies still held.
TEST(Inhibitions, CookiesAreNeverZeroNorOneStillHeld) {
  Inhibitions t;
  const uint32_t one = t.Add(":1.1"), two = t.Add(":1.1"), three = t.Add(":1.1");
  ASSERT_EQ((std::vector<uint32_t>{one, two, three}), (std::vector<uint32_t>{1, 2, 3}));
  ASSERT_TRUE(t.Remove(two, ":1.1"));
  t.SetNextCookieForTesting(UINT32_MAX - 1);
  std::vector<uint32_t> got;
  for (int i = 0; i < 4; ++i) got.push_back(t.Add(":1.2"));
  EXPECT_EQ(got, (std::vector<uint32_t>{UINT32_MAX - 1, UINT32_MAX, 2, 4}))
      << "0 and the cookies still held (1, 3) are skipped";

  // Many rounds of add and lift across the wrap, with 1 and 3 held throughout: held cookies
  // stay distinct.
  for (uint32_t c : got) ASSERT_TRUE(t.Remove(c, ":1.2"));
  t.SetNextCookieForTesting(UINT32_MAX - 500);
  std::set<uint32_t> held = {one, three};
  std::deque<uint32_t> mine;
  for (int round = 0; round < 1000; ++round) {
    const uint32_t c = t.Add(":1.3");
    ASSERT_NE(c, 0u);
    ASSERT_TRUE(held.insert(c).second) << "cookie " << c << " handed out twice";
    mine.push_back(c);
    if (mine.size() == Inhibitions::kPerHolder) {
      ASSERT_TRUE(t.Remove(mine.front(), ":1.3"));
      held.erase(mine.front());
      mine.pop_front();
    }
  }
}

}  // namespace
