// SPDX-License-Identifier: MIT
// The template walk: parents from children counts, and counts that make no single tree.
#include <gtest/gtest.h>

#include <vector>

#include "dlg/creation_order.h"

namespace pm::dlg {
namespace {

TEST(CreationOrder, ParentsFollowTheChildrenCounts) {
  constexpr size_t kNone = kNoParent;
  struct Case {
    const char* what;
    std::vector<uint16_t> children;
    std::vector<size_t> parents;
  };
  const std::vector<Case> cases = {
      {"the dialog alone", {0}, {kNone}},
      {"six items in the dialog", {6, 0, 0, 0, 0, 0, 0}, {kNone, 0, 0, 0, 0, 0, 0}},
      {"a group with two inside, then one more", {2, 2, 0, 0, 0}, {kNone, 0, 1, 1, 0}},
      {"a chain", {1, 1, 1, 0}, {kNone, 0, 1, 2}},
      {"a nest in the middle", {3, 0, 1, 0, 0}, {kNone, 0, 0, 2, 0}},
  };
  for (const Case& c : cases) {
    const auto steps = CreationOrder(c.children);
    ASSERT_TRUE(steps) << c.what;
    ASSERT_EQ(steps->size(), c.parents.size()) << c.what;
    for (size_t i = 0; i < steps->size(); ++i) {
      EXPECT_EQ((*steps)[i].item, i) << c.what;
      EXPECT_EQ((*steps)[i].parent, c.parents[i]) << c.what << " item " << i;
    }
  }
}

TEST(CreationOrder, CountsThatMakeNoSingleTreeAreRefused) {
  const std::vector<std::vector<uint16_t>> bad = {
      {},           // no dialog
      {3, 0, 0},    // one child short
      {1, 2, 0},    // a grandchild short
      {1, 0, 0},    // an item outside the dialog
      {0xFFFF, 0},  // a count far past the end
  };
  for (const auto& children : bad) EXPECT_FALSE(CreationOrder(children)) << children.size();
}

}  // namespace
}  // namespace pm::dlg
