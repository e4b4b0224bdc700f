#include "game/global/level_info.h"

#include "engine/field_visitor.h"

namespace Orvo::Global {

void LevelInfo::Fields(Engine::FieldVisitor& v) {
  v.Field("sceneName", sceneName);
  v.Field("groundWidth", groundWidth);
  v.Field("masterSpeed", masterSpeed);
  v.Field("chaserCount", chaserCount);
  v.Field("chaserSpacing", chaserSpacing);
}

}  // namespace Orvo::Global
