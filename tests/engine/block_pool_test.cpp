#include "engine/block_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace {

using Engine::BlockPool;

TEST(BlockPool, BlocksAreAlignedApartAndReusedOnlyForTheirOwnSize) {
  // Live blocks of every size never overlap and keep what was written into them.
  std::vector<std::pair<unsigned char*, size_t>> live;
  for (size_t size = 1; size <= BlockPool::kLargest + 64; size += 7) {
    auto* p = static_cast<unsigned char*>(BlockPool::Allocate(size));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % BlockPool::kStep, 0u) << size << " bytes";
    std::memset(p, static_cast<int>(size & 0xff), size);
    live.emplace_back(p, size);
  }
  for (const auto& [p, size] : live)
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(p[i], static_cast<unsigned char>(size & 0xff));
  for (const auto& [p, size] : live) BlockPool::Free(p, size);

  // The block freed last comes back for a size of the same 8-byte step, never for another.
  void* a = BlockPool::Allocate(40);
  BlockPool::Free(a, 40);
  void* other = BlockPool::Allocate(24);
  EXPECT_NE(other, a) << "24 bytes are the 24-byte step, not the 40";
  void* same = BlockPool::Allocate(33);
  EXPECT_EQ(same, a) << "33 and 40 bytes are both the 40-byte step";
  BlockPool::Free(other, 24);
  BlockPool::Free(same, 33);
}

TEST(BlockPool, ManySmallBlocksTakeFewChunksAndFreedOnesGoRoundAgain) {
  constexpr size_t kCount = 4096;
  constexpr size_t kSize = 96;
  const size_t before = BlockPool::ChunkCount();
  std::vector<void*> blocks;
  for (size_t i = 0; i < kCount; ++i) blocks.push_back(BlockPool::Allocate(kSize));
  const size_t chunks = BlockPool::ChunkCount() - before;
  EXPECT_LE(chunks, kCount * kSize / BlockPool::kChunk + 1) << "one chunk holds many blocks";
  const std::set<void*> first(blocks.begin(), blocks.end());
  EXPECT_EQ(first.size(), kCount);
  for (void* p : blocks) BlockPool::Free(p, kSize);
  // The same number again: all from the freed blocks, no new chunk.
  for (void*& p : blocks) p = BlockPool::Allocate(kSize);
  EXPECT_EQ(BlockPool::ChunkCount() - before, chunks);
  EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()), first);
  for (void* p : blocks) BlockPool::Free(p, kSize);
}

}  // namespace
