// The physics layer numbers the game's scenes use; trigger volumes tell roles apart by them.
#pragma once

#include <cstdint>

namespace Orvo::Global {

enum class GameLayer : int32_t {
  Master = 6,
  Chaser = 7,
  LevelGround = 8,
  LevelElement = 9,
};

}  // namespace Orvo::Global
