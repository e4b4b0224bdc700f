/*
 * Checks a pool of ids made of a slot index and a generation. Freeing a slot lets a later Allocate
 * reuse the index under another generation, which is how IsValid tells an old id from the current
 * one.
 */
#include "engine/id_pool.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Engine::IdPool;

TEST(IdPool, AFreedIdIsStaleAlsoOnceItsSlotIsHandedOutAgain) {
  IdPool pool;
  const IdPool::Id a = pool.Allocate();
  const IdPool::Id b = pool.Allocate();
  pool.Free(a.index);
  // Checked while the slot is free, and again below once it is reused, since a stale id must fail
  // in both states.
  EXPECT_FALSE(pool.IsValid(a.index, a.generation));

  const IdPool::Id again = pool.Allocate();
  ASSERT_EQ(again.index, a.index) << "a freed slot is taken before a new one is made";
  EXPECT_NE(again.generation, a.generation);
  EXPECT_TRUE(pool.IsValid(again.index, again.generation));
  EXPECT_FALSE(pool.IsValid(a.index, a.generation)) << "the old id must not come back to life";
  EXPECT_TRUE(pool.IsValid(b.index, b.generation)) << "another slot's id is untouched";
  // Three calls to Allocate made two slots, because the third took the freed one.
  EXPECT_EQ(pool.Size(), 2u);
}

// Slot order decides the order a physics step visits proxies in, so reuse must be the same
// every run: the slot freed last comes back first.
TEST(IdPool, FreedSlotsComeBackLastFreedFirst) {
  // Slots 0 to 3 exist and are freed in the order 1, 3, 0, so they return as 0, 3, 1. The next
  // call makes slot 4.
  IdPool pool;
  for (int i = 0; i < 4; ++i) pool.Allocate();
  pool.Free(1);
  pool.Free(3);
  pool.Free(0);
  EXPECT_EQ(pool.Allocate().index, 0u);
  EXPECT_EQ(pool.Allocate().index, 3u);
  EXPECT_EQ(pool.Allocate().index, 1u);
  EXPECT_EQ(pool.Allocate().index, 4u) << "with none free, a new slot at the end";
}

TEST(IdPool, NoIdIsValidThatWasNeverHandedOut) {
  IdPool pool;
  const IdPool::Id empty;
  EXPECT_FALSE(pool.IsValid(empty.index, empty.generation)) << "the empty id, on an empty pool";
  const IdPool::Id held = pool.Allocate();
  const IdPool::Id freed = pool.Allocate();
  pool.Free(freed.index);
  struct Case {
    const char* why;
    uint32_t index;
    uint32_t generation;
  };
  // Slots 0 and 1 exist at this point, so index 2 is just past the end and must be refused.
  const Case cases[] = {
      {"the empty id", empty.index, empty.generation},
      {"a held slot with generation 0", held.index, 0},
      {"a held slot with the generation after its own", held.index, held.generation + 1},
      {"a free slot with the generation it holds while free", freed.index,
       pool.Generation(freed.index)},
      {"a slot not made yet", 2, 1},
  };
  for (const Case& c : cases) EXPECT_FALSE(pool.IsValid(c.index, c.generation)) << c.why;
  EXPECT_TRUE(pool.IsValid(held.index, held.generation));
}

TEST(IdPool, ReserveCountsTheFreedSlotsFirst) {
  IdPool pool;
  for (int i = 0; i < 3; ++i) pool.Allocate();
  pool.Free(0);
  pool.Free(2);
  EXPECT_EQ(pool.Reserve(5), 3u) << "two of five ids come from freed slots";
  // Two slots are still free after the call above, so reserving did not use them up, and one id
  // needs no new slot.
  EXPECT_EQ(pool.Reserve(1), 0u);
  EXPECT_EQ(pool.Size(), 3u) << "reserving makes no slot";
}

}  // namespace
