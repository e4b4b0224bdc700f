// One level's record in the catalogue: its scene and the values the roles read from it.
#pragma once

#include <cstdint>
#include <string>

namespace Engine {
class FieldVisitor;
}

namespace Orvo::Global {

struct LevelInfo {
  std::string sceneName = "level_01";
  float groundWidth = 10;    // m; the master stays within half of it either side
  int32_t masterSpeed = 10;  // m/s forward
  int32_t chaserCount = 10;  // chasers at the start, leader included; read as at most
                             // ChaserGroup::MAX_CHASER_COUNT
  float chaserSpacing = 1;   // m between neighbours of the formation

  void Fields(Engine::FieldVisitor& v);
};

}  // namespace Orvo::Global
