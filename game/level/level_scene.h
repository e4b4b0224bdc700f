// The controller of one level scene: registers with the game manager, keeps the level's stages
// and plays them Start, Play, End; routes swipes to the running stage; turns deaths and the end
// line into the end of the run; holds the master and the chaser group.
//   1. GameManager::Instance()->CurrLevelScene()->RegisterStage(this);   // a stage, on creation
//   2. levelScene->OnStageEnd(StageId::Start);                          // a stage is done
//   3. levelScene->OnMasterDead();  levelScene->OnChaserGroupDead();
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "game/count_operator.h"
#include "game/level/stage/i_stage.h"

#include <cstdint>
#include <map>
#include <set>

namespace Orvo {
class ScreenInput;
class LevelResultPanel;
}  // namespace Orvo

namespace Orvo::Level::Role {
class Master;
class ChaserGroup;
}  // namespace Orvo::Level::Role

namespace Orvo::Level::Stage {
class PlayStage;
}

namespace Orvo::Level {

class LevelScene : public Engine::Component {
 public:
  // Runs before every object that registers with it in the same scene.
  static constexpr int kExecutionOrder = -1000;

  Engine::Ref<LevelResultPanel> resultPanelPrefab;

  void RegisterStage(Stage::IStage* stage);
  void OnStageEnd(Stage::StageId stageId);
  void RegisterSceneInput(ScreenInput* screenInput);
  void RegisterMaster(Role::Master* master);
  void RegisterChaserGroup(Role::ChaserGroup* chaserGroup);
  void OnMasterDead();
  void OnChaserGroupDead();
  void CountChasers(CountOperator countOperator, int32_t countValue);
  void OnMaserReachedEndLine();

  Role::Master* Master() const;
  Role::ChaserGroup* ChaserGroup() const;
  // The stage registered under an id, or nullptr.
  Stage::IStage* GetStage(Stage::StageId id) const;
  bool IsPlaying() const;
  // Copies the result panel's template to the scene root and shows the outcome; nothing without
  // a template.
  void ShowResultPanel(bool win);
  // Tells the level's outcome to the game's events, once per level: a master that fails after
  // winning (or dies after failing) does not change what was decided.
  void TellOutcome(bool win);
  bool IsOutcomeDecided() const { return _outcomeTold; }

  void Fields(Engine::FieldVisitor& v) override;
  void OnCreate() override;
  void OnStart() override;
  void OnDestroyed() override;

 private:
  void StageStart(Stage::StageId stageId);
  void PlayStageStart(Stage::IStage* stage);
  void PlayStageMove(float delta);
  void PlayStageEnd();

  std::map<Stage::StageId, Engine::Ref<Stage::IStage>> _stages;
  Engine::Ref<Stage::PlayStage> _playStage;
  Engine::Ref<ScreenInput> _input;
  Engine::Ref<Role::Master> _master;
  Engine::Ref<Role::ChaserGroup> _chaserGroup;
  bool _isMasterDead = false;
  bool _isChaserGroupDead = false;
  // Stages played so far: each starts once per level, however often its start is asked for.
  std::set<Stage::StageId> _startedStages;
  bool _outcomeTold = false;
};

}  // namespace Orvo::Level
