#include "game/global/level_info.h"

#include "engine/field_visitor.h"
#include "engine/log.h"
#include "game/level/role/chaser_group.h"

#include <limits>

namespace Orvo::Global {

void LevelInfo::Fields(Engine::FieldVisitor& v) {
  v.Field("sceneName", sceneName);
  // Ranges far beyond any level, short of what leaves the lane empty, the master standing or the
  // crowd's formation at distances a float no longer tells apart.
  v.Field("groundWidth", groundWidth, kMinGroundWidth, kMaxGroundWidth);
  v.Field("masterSpeed", masterSpeed, kMinMasterSpeed, kMaxMasterSpeed);
  v.Field("chaserCount", chaserCount, 1, std::numeric_limits<int32_t>::max());
  // The crowd reserves room for its starting members: no reader may ever see more than it holds.
  constexpr int32_t cap = Level::Role::ChaserGroup::MAX_CHASER_COUNT;
  if (chaserCount > cap) {
    Engine::Log::Warning("LevelInfo->Fields: chaserCount [{0}] of level [{1}] is CAPPED at [{2}]",
                         chaserCount, sceneName, cap);
    chaserCount = cap;
  }
  v.Field("chaserSpacing", chaserSpacing, kMinChaserSpacing, kMaxChaserSpacing);
}

}  // namespace Orvo::Global
