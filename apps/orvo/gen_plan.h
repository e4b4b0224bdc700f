// The layout of a level `orvo gen` makes: its record (lane width, speed, crowd), its lane
// length, and the doors, hazards and end triggers on the lane, in lane order, chosen from one
// seed by a generator of our own, so the same seed and settings always give the same plan.
//   1. const LevelPlan plan = PlanLevel({.seed = 7, .difficulty = 3}, 0);   // attempt 0
//   2. plan.elements[0].sides;   // a door's sides from left to right
//   3. WriteLevelScene(plan);    // the scene's text (gen_scene_text.h)
#pragma once

#include "game/count_operator.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace Orvo::App {

enum class GenFinale { Climb, Stairs };

struct GenSettings {
  uint32_t seed = 0;
  int difficulty = 3;               // 1..5
  std::optional<GenFinale> finale;  // nothing: the seed chooses
};

// The smallest and largest crowd that decides each finale for the master: the climb is lost
// from as many chasers as its pyramid needs to top the stairs, the stairs from as many as fill
// every small pyramid but the last.
constexpr int32_t kClimbLosesFrom = 55;
constexpr int32_t kStairsLosesFrom = 19;

struct PlanSide {
  CountOperator countOperator = CountOperator::Add;
  int32_t countValue = 0;
};

struct PlanElement {
  enum class Kind { Door, DeadLine, Hammer, Pit, EndTrigger };
  Kind kind = Kind::Door;
  float x = 0.0f;               // m across the lane; doors and hammers stand at 0
  float z = 0.0f;               // m along the lane
  std::vector<PlanSide> sides;  // a door's, from left to right: 1, 2 or 3
  // m across the lane where the autopilot and the greedy player are expected to steer for it
  float smallX = 0.0f, largeX = 0.0f;
};

struct LevelPlan {
  GenSettings settings;  // as asked, with the finale chosen
  GenFinale finale = GenFinale::Climb;
  // The level's record, as the catalogue would hold it.
  float groundWidth = 10.0f;  // m
  int32_t masterSpeed = 10;   // m/s
  int32_t chaserCount = 10;
  float chaserSpacing = 1.0f;  // m
  // The opening's pace: the crowd spawns and the camera rides in within a few seconds.
  float chaserSpawnInterval = 0.08f;  // s between two chasers
  float cameraMoveSpeed = 1.0f;       // of the opening track per second
  float laneLength = 200.0f;          // m from the master's start to the finale
  std::vector<PlanElement> elements;  // by z
};

// The plan of `settings`' level; each attempt (0, 1, ...) is another layout of the same seed.
LevelPlan PlanLevel(const GenSettings& settings, int attempt);

std::string_view FinaleName(GenFinale finale);  // "climb", "stairs"
int32_t LosesFrom(GenFinale finale);

}  // namespace Orvo::App
