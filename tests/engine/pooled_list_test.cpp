/*
 * Exercises the list with elements that own something, so a lost, doubled or leaked element shows
 * as a wrong reference count or a wrong sequence of values. The first half counts the owners of
 * one shared object; the second checks order and reuse with move-only pointers.
 */
#include "engine/pooled_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Engine::PooledList;

// Move-only elements, as an object's components are; the leak checker sees any left behind.
std::vector<int> Values(const PooledList<std::unique_ptr<int>>& list) {
  std::vector<int> out;
  for (const auto& p : list) out.push_back(*p);
  return out;
}

TEST(PooledList, GrowsErasesAndEndsLikeAVectorOfMoveOnlyElements) {
  auto watched = std::make_shared<int>(0);
  {
    PooledList<std::shared_ptr<int>> held;
    for (int i = 0; i < 40; ++i) held.push_back(watched);  // through several growths
    // The 40 copies and watched itself make 41 owners; the erase and the pop_back below release
    // one each, leaving 39.
    EXPECT_EQ(watched.use_count(), 41);
    held.erase(held.begin() + 3);
    held.pop_back();
    EXPECT_EQ(watched.use_count(), 39);
  }
  EXPECT_EQ(watched.use_count(), 1) << "the list's end releases every element";

  PooledList<std::unique_ptr<int>> list;
  list.reserve(2);
  for (int i = 0; i < 9; ++i) list.emplace_back(std::make_unique<int>(i));
  EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  list.erase(list.begin());      // the first
  // Positions shift after each erase: with 0 gone, begin() + 3 is the value 4.
  list.erase(list.begin() + 3);  // one inside
  list.erase(list.end() - 1);    // the last
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3, 5, 6, 7})) << "the rest keep their order";
  EXPECT_EQ(*list.back(), 7);
  list.clear();
  EXPECT_TRUE(list.empty());
  list.emplace_back(std::make_unique<int>(42));
  EXPECT_EQ(Values(list), std::vector<int>{42});
}

}  // namespace
