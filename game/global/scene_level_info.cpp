/*
 * Hands the scene's own level record to the game manager as the component is created.
 */
#include "game/global/scene_level_info.h"

#include "engine/field_visitor.h"
#include "engine/world.h"
#include "game/global/game_manager.h"

namespace Orvo::Global {

void SceneLevelInfo::Fields(Engine::FieldVisitor& v) { v.Field("levelInfo", levelInfo); }

void SceneLevelInfo::OnCreate() {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  // A copy, so naming the scene leaves the component's own data as read.
  LevelInfo record = levelInfo;
  record.sceneName = Engine::Scene::Name();
  gm->UseSceneLevelInfo(record);
}

}  // namespace Orvo::Global
