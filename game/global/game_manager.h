// The global game manager: loads level scenes and knows the level scene that is running.
//   1. GameManager::Instance()->RegisterLevelScene(this);   // the level scene, on creation
//   2. GameManager::Instance()->CurrLevelScene();
//   3. GameManager::Instance()->PlayNextLevel();            // the HUD's next-level button
#pragma once

#include "core/singleton/mono_default_singleton.h"
#include "engine/object.h"
#include "game/global/game_info.h"

namespace Orvo {

namespace Level {
class LevelScene;
}

class GameManager : public Kest::Core::Singleton::MonoDefaultSingleton<GameManager> {
 public:
  const Global::LevelInfo* CurrLevelInfo() { return _gameInfo.CurrLevelInfo(); }
  Level::LevelScene* CurrLevelScene() const { return _currLevelScene.Get(); }

  void StartGame();
  void PlayNextLevel();
  void ReplayCurrLevel();
  void RegisterLevelScene(Level::LevelScene* levelScene);
  void UnRegisterLevelScene(Level::LevelScene* levelScene);
  // The running scene's own record stands in for the catalogue's (SceneLevelInfo).
  void UseSceneLevelInfo(const Global::LevelInfo& info) { _gameInfo.UseLevelInfo(info); }
  int32_t GetCurrSceneLevelIndex() const { return _gameInfo.GetCurrLevelIndex(); }

 private:
  // Loads the current level's scene at the end of the frame; a missing level loads nothing.
  void LoadCurrLevelScene();

  Global::GameInfo _gameInfo;
  Engine::Ref<Level::LevelScene> _currLevelScene;
};

// The running level scene and the current level's record, or nullptr when there is none or the
// manager is gone (it yields nothing once quit has begun). For the many objects that reach them.
Level::LevelScene* CurrentLevelScene();
const Global::LevelInfo* CurrentLevelInfo();

}  // namespace Orvo
