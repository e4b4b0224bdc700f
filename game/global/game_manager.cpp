/*
 * Moves the game between levels: each way of starting one settles the index in _gameInfo, then
 * loads the scene its record names. The level scene registers itself here, and the free functions
 * give other code access to it and to the record.
 */
#include "game/global/game_manager.h"

#include "engine/log.h"
#include "engine/world.h"
#include "game/level/level_scene.h"

namespace Orvo {

Level::LevelScene* CurrentLevelScene() {
  GameManager* gm = GameManager::Instance();
  return gm ? gm->CurrLevelScene() : nullptr;
}

const Global::LevelInfo* CurrentLevelInfo() {
  GameManager* gm = GameManager::Instance();
  return gm ? gm->CurrLevelInfo() : nullptr;
}

void GameManager::StartGame() {
  _gameInfo.SetCurrLevel(0);
  LoadCurrLevelScene();
}

void GameManager::PlayNextLevel() {
  _gameInfo.SwitchNextLevel();
  LoadCurrLevelScene();
}

void GameManager::ReplayCurrLevel() { LoadCurrLevelScene(); }

void GameManager::RegisterLevelScene(Level::LevelScene* levelScene) {
  _currLevelScene = levelScene;
}

void GameManager::UnRegisterLevelScene(Level::LevelScene* levelScene) {
  // Only the registered scene may clear the entry. If a new scene registers before the old one
  // leaves, the new one stays current.
  if (_currLevelScene == Engine::Ref<Level::LevelScene>(levelScene)) _currLevelScene = nullptr;
}

void GameManager::LoadCurrLevelScene() {
  const Global::LevelInfo* info = CurrLevelInfo();
  if (!info) {
    Engine::Log::Error(
        "GameManager->LoadCurrLevelScene: level index [{0}] has NO record, nothing is loaded",
        _gameInfo.GetCurrLevelIndex());
    return;
  }
  Engine::Scene::Load(info->sceneName);
}

}  // namespace Orvo
