// SPDX-License-Identifier: MIT
// The table of inhibitions: cookies, holders and bounds.
#include "bus/inhibitions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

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

TEST(Inhibitions, CookiesAreNeverZeroNorOneStillHeld) {
  Inhibitions t;
  std::set<uint32_t> held;
  // Many rounds of add and lift: the counter wraps past 0 in none of them, but held cookies
  // must stay distinct throughout.
  for (int round = 0; round < 1000; ++round) {
    const uint32_t c = t.Add(":1.1");
    ASSERT_NE(c, 0u);
    ASSERT_TRUE(held.insert(c).second) << "cookie " << c << " handed out twice";
    if (held.size() == Inhibitions::kPerHolder) {
      const uint32_t gone = *held.begin();
      ASSERT_TRUE(t.Remove(gone, ":1.1"));
      held.erase(held.begin());
    }
  }
}

}  // namespace
