#include "game/global/level_info.h"

#include "engine/field_visitor.h"
#include "engine/log.h"
#include "game/level/role/chaser_group.h"

namespace Orvo::Global {

void LevelInfo::Fields(Engine::FieldVisitor& v) {
  v.Field("sceneName", sceneName);
  v.Field("groundWidth", groundWidth);
  v.Field("masterSpeed", masterSpeed);
  v.Field("chaserCount", chaserCount);
  // The crowd reserves room for its starting members: no reader may ever see more than it holds.
  constexpr int32_t cap = Level::Role::ChaserGroup::MAX_CHASER_COUNT;
  if (chaserCount > cap) {
    Engine::Log::Warning("LevelInfo->Fields: chaserCount [{0}] of level [{1}] is CAPPED at [{2}]",
                         chaserCount, sceneName, cap);
    chaserCount = cap;
  }
  v.Field("chaserSpacing", chaserSpacing);
}

}  // namespace Orvo::Global
