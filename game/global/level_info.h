// One level's record in the catalogue: its scene and the values the roles read from it.
#pragma once

#include <cstdint>
#include <string>

namespace Engine {
class FieldVisitor;
}

namespace Orvo::Global {

struct LevelInfo {
  static constexpr float kMinGroundWidth = 1, kMaxGroundWidth = 1000;       // m
  static constexpr int32_t kMinMasterSpeed = 1, kMaxMasterSpeed = 100;      // m/s
  static constexpr float kMinChaserSpacing = 0.1f, kMaxChaserSpacing = 10;  // m

  std::string sceneName = "level_01";
  float groundWidth = 10;    // m, kMinGroundWidth to kMaxGroundWidth; the master stays within
                             // half of it either side
  int32_t masterSpeed = 10;  // m/s forward, kMinMasterSpeed to kMaxMasterSpeed
  int32_t chaserCount = 10;  // chasers at the start, leader included, >= 1; read as at most
                             // ChaserGroup::MAX_CHASER_COUNT
  float chaserSpacing = 1;   // m between neighbours of the formation, kMinChaserSpacing to
                             // kMaxChaserSpacing

  void Fields(Engine::FieldVisitor& v);
};

}  // namespace Orvo::Global
