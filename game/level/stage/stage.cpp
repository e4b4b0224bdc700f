#include "game/level/stage/stage.h"

#include "game/game_manager.h"
#include "game/level/level_scene.h"

namespace Orvo::Level::Stage {

void Stage::OnCreate() {
  if (GameManager* gm = GameManager::Instance())
    if (LevelScene* scene = gm->CurrLevelScene()) scene->RegisterStage(this);
}

void Stage::OnPlayEnd() {
  if (GameManager* gm = GameManager::Instance())
    if (LevelScene* scene = gm->CurrLevelScene()) scene->OnStageEnd(StageId());
}

}  // namespace Orvo::Level::Stage
