#include "engine/object_arena.h"

#include "engine/component.h"
#include "engine/scene_object.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using Engine::ObjectArena;
using Engine::SceneObject;

class Payload final : public Engine::Component {
 public:
  int value = 0;
};

// A member-like object: a scene object with a component of its own.
std::unique_ptr<SceneObject> Member(int value) {
  auto o = std::make_unique<SceneObject>("member");
  o->AddComponent<Payload>()->value = value;
  return o;
}

TEST(ObjectArena, ABatchLaysItsObjectsOutInOrderAndOnlyABatchUsesIt) {
  const size_t live = ObjectArena::LiveCount();
  std::unique_ptr<SceneObject> outside = Member(0);
  EXPECT_EQ(ObjectArena::LiveCount(), live) << "outside a batch objects are the heap's";

  std::vector<std::unique_ptr<SceneObject>> made;
  {
    ObjectArena::Batch batch;
    ObjectArena::Batch nested;  // a batch inside a batch is the same batch
    for (int i = 0; i < 100; ++i) made.push_back(Member(i));
  }
  EXPECT_EQ(ObjectArena::LiveCount(), live + 200) << "each member's object and component";
  // Within a chunk each object follows the one made before it, its component right after it.
  int ordered = 0;
  for (size_t i = 1; i < made.size(); ++i) {
    const auto gap =
        reinterpret_cast<uintptr_t>(made[i].get()) - reinterpret_cast<uintptr_t>(made[i - 1].get());
    if (gap < ObjectArena::kChunk) ++ordered;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(made[i].get()) % ObjectArena::kAlign, 0u);
  }
  EXPECT_GE(ordered, 98) << "at most one step to a new chunk";
  for (size_t i = 0; i < made.size(); ++i)
    EXPECT_EQ(made[i]->GetComponent<Payload>()->value, static_cast<int>(i));

  std::unique_ptr<SceneObject> after = Member(0);
  EXPECT_EQ(ObjectArena::LiveCount(), live + 200) << "the batch has ended";
  made.clear();
  EXPECT_EQ(ObjectArena::LiveCount(), live);
}

TEST(ObjectArena, EmptiedChunksServeTheNextBatchInsteadOfNewOnes) {
  // Enough members for several chunks, made and dropped like a level's crowds one after another.
  constexpr int kMembers = 3000;
  size_t chunksAfterFirst = 0;
  for (int round = 0; round < 4; ++round) {
    std::vector<std::unique_ptr<SceneObject>> crowd;
    {
      ObjectArena::Batch batch;
      for (int i = 0; i < kMembers; ++i) crowd.push_back(Member(i));
    }
    // A member dropped early leaves its bytes in its chunk until the chunk empties.
    crowd[10].reset();
    if (round == 0) chunksAfterFirst = ObjectArena::ChunkCount();
    EXPECT_EQ(ObjectArena::ChunkCount(), chunksAfterFirst) << "round " << round;
  }
  EXPECT_GT(chunksAfterFirst, 1u);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(ObjectArenaDeathTest, AFreedObjectsBytesStayPoisonedUntilItsChunkIsReused) {
  std::unique_ptr<SceneObject> keep;  // holds the chunk open
  int* freed = nullptr;
  {
    ObjectArena::Batch batch;
    keep = Member(1);
    auto gone = Member(2);
    freed = &gone->GetComponent<Payload>()->value;
  }
  EXPECT_DEATH({ [[maybe_unused]] volatile int v = *freed; }, "use-after-poison");
}
#endif

}  // namespace
