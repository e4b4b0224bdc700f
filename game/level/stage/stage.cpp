/*
 * Connects a stage to the current level scene at creation and at its end; without a scene both
 * calls do nothing.
 */
#include "game/level/stage/stage.h"

#include "game/global/game_manager.h"
#include "game/level/level_scene.h"

namespace Orvo::Level::Stage {

void Stage::OnCreate() {
  if (LevelScene* scene = CurrentLevelScene()) scene->RegisterStage(this);
}

void Stage::OnPlayEnd() {
  if (LevelScene* scene = CurrentLevelScene()) scene->OnStageEnd(StageId());
}

}  // namespace Orvo::Level::Stage
