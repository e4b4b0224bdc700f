// A large door in level 1 takes no heap block per member: its members' scene objects and
// components are carved from the object arena's chunks, and their lists, animator records,
// creation passes and the count plate's punch from the block pool's chunks and one growth per
// array for the whole batch. Counted with this binary's operator new
// (tests/support/count_allocations.cpp), so any allocation added per member (an object made
// outside the arena, a name, a list, a function's captures) shows as one more per member.
#include "apps/orvo/run.h"
#include "engine/object_arena.h"
#include "engine/world.h"
#include "game/game_components.h"
#include "game/global/game_manager.h"
#include "game/level/level_scene.h"
#include "tests/support/count_allocations.h"

#include <gtest/gtest.h>

namespace {

TEST(DoorAllocation, ADoorTakesNoHeapBlockPerMember) {
  Orvo::RegisterGameComponents();
  Engine::World world({.assetRoot = ORVO_ASSET_DIR});
  ASSERT_TRUE(Orvo::App::StartAtLevel(world, ORVO_ASSET_DIR, 1));
  world.RunSeconds(6.0f);  // past the opening, the crowd running
  Orvo::Level::LevelScene* scene = Orvo::CurrentLevelScene();
  ASSERT_NE(scene, nullptr);
  // A first door warms what is made once per level (the template's copy plan, the pool's free
  // blocks of a first member, the count plate's tween).
  scene->CountChasers(Orvo::CountOperator::Add, 100 - Orvo::CurrentAliveChasers());
  world.RunFrame();
  ASSERT_EQ(Orvo::CurrentAliveChasers(), 100);

  constexpr int kAdded = 1900;
  const size_t arenaObjects = Engine::ObjectArena::LiveCount();
  const long allocations = TestSupport::AllocationsDuring([&] {
    scene->CountChasers(Orvo::CountOperator::Mul, 20);
    world.RunFrame();  // the members' first frame: their starts, agents, animator records
  });
  ASSERT_EQ(Orvo::CurrentAliveChasers(), 100 + kAdded);
  // A member: its body, model and slot objects, and the body's four components and the model's
  // two (the transforms are built inside their objects), all in the arena.
  EXPECT_EQ(Engine::ObjectArena::LiveCount() - arenaObjects, size_t{kAdded} * (3 + 6));
  // The arena's and the pool's chunks and the arrays' one growth each: one allocation per
  // member would add 1900.
  EXPECT_LT(allocations, kAdded / 10)
      << allocations << " allocations for " << kAdded << " new members and their first frame";
}

}  // namespace
