// Level 1 past its opening with its crowd grown to a given size, for the benchmarks that need a
// real level's crowd (the draw, the particles of its deaths).
//   1. Engine::World world({.assetRoot = ORVO_ASSET_DIR});
//   2. if (!Bench::GrowLevel1Crowd(world, 10000)) state.SkipWithError("level 1 does not load");
#pragma once

#include "apps/orvo/run.h"
#include "engine/world.h"
#include "game/global/game_manager.h"
#include "game/level/level_scene.h"

namespace Bench {

inline bool GrowLevel1Crowd(Engine::World& world, int chasers) {
  if (!Orvo::App::StartAtLevel(world, ORVO_ASSET_DIR, 1)) return false;
  world.RunSeconds(6.0f);  // the opening's ride has ended behind the crowd
  Orvo::CurrentLevelScene()->CountChasers(Orvo::CountOperator::Add,
                                          chasers - Orvo::CurrentAliveChasers());
  world.RunSeconds(1.0f);
  return true;
}

}  // namespace Bench
