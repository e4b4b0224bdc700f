/*
 * Runs a level as a chain of stages, each start marked in a set so that it happens once. Stages
 * register before OnStart, which begins the chain; each stage's end starts the next. While a
 * PlayStage runs, _playStage points to it, and moves from the input reach the roles through that
 * pointer. A death or the end line stops the run by clearing it, and the two death flags then
 * choose between no further stage, the finale and the master's win.
 */
#include "game/level/level_scene.h"

#include "engine/field_visitor.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "game/game_events.h"
#include "game/global/game_manager.h"
#include "game/input/screen_input.h"
#include "game/level/role/chaser_group.h"
#include "game/level/role/master.h"
#include "game/level/stage/play_stage.h"
#include "game/ui/level_result_panel.h"
#include "game/ui/ui_controller.h"

namespace Orvo::Level {

using Stage::IStage;
using Stage::StageId;

void LevelScene::Fields(Engine::FieldVisitor& v) {
  v.Field("resultPanelPrefab", resultPanelPrefab);
}

void LevelScene::OnCreate() {
  if (GameManager* gm = GameManager::Instance()) gm->RegisterLevelScene(this);
  GameEvents::Tell({.kind = GameEventKind::SceneLoaded, .name = Engine::Scene::Name()});
}

void LevelScene::OnStart() { StageStart(StageId::Start); }

void LevelScene::OnDestroyed() {
  // The manager yields nothing once quit has begun.
  if (GameManager* gm = GameManager::Instance()) gm->UnRegisterLevelScene(this);
}

void LevelScene::RegisterMaster(Role::Master* master) { _master = master; }
void LevelScene::RegisterChaserGroup(Role::ChaserGroup* chaserGroup) { _chaserGroup = chaserGroup; }
Role::Master* LevelScene::Master() const { return _master.Get(); }
Role::ChaserGroup* LevelScene::ChaserGroup() const { return _chaserGroup.Get(); }
bool LevelScene::IsPlaying() const { return static_cast<bool>(_playStage); }

void LevelScene::RegisterStage(IStage* stage) {
  if (!stage) return;
  // The first stage registered for an id wins.
  _stages.try_emplace(stage->StageId(), stage);
}

IStage* LevelScene::GetStage(StageId id) const {
  auto it = _stages.find(id);
  return it == _stages.end() ? nullptr : it->second.Get();
}

// An id with no stage counts as ended at once, so the chain skips it: with only End registered,
// Start and Play pass through OnStageEnd and End plays. The id is already marked by then, so a
// stage registered after its turn is not played.
void LevelScene::StageStart(StageId stageId) {
  // A second finale volume, or an end line after the finale began, must not play a stage again.
  if (!_startedStages.insert(stageId).second) return;
  IStage* stage = GetStage(stageId);
  if (!stage) {
    OnStageEnd(stageId);
    return;
  }
  GameEvents::Tell(
      {.kind = GameEventKind::StageStarted, .name = std::string(Engine::EnumName(stageId))});
  stage->PlayStart();
  PlayStageStart(stage);
}

// The cast gives null for any other kind of stage, which leaves IsPlaying false and moves ignored.
void LevelScene::PlayStageStart(IStage* stage) {
  _playStage = dynamic_cast<Stage::PlayStage*>(stage);
}

void LevelScene::OnStageEnd(StageId stageId) {
  switch (stageId) {
    case StageId::Start: StageStart(StageId::Play); break;
    case StageId::Play: StageStart(StageId::End); break;
    default: break;
  }
}

void LevelScene::RegisterSceneInput(ScreenInput* screenInput) {
  if (!screenInput) return;
  _input = screenInput;
  // Tied to this component: the input may outlive the level scene.
  screenInput->onMove.AddListener(*this, [this](float delta) { PlayStageMove(delta); });
}

void LevelScene::PlayStageMove(float delta) {
  Stage::PlayStage* stage = _playStage.Get();
  if (!stage) return;
  stage->StartRoleMotion();
  stage->MoveRole(delta);
}

// Without a running play stage this does nothing, so a second death or arrival after the run has
// ended starts nothing more.
void LevelScene::PlayStageEnd() {
  Stage::PlayStage* stage = _playStage.Get();
  if (!stage) return;
  stage->StopRoleMotion();
  Engine::Ref<Stage::PlayStage> ended = stage;
  // Cleared before the next step, so a call coming back here from the finale or the win returns at
  // the check above.
  _playStage = nullptr;
  if (_isMasterDead) return;
  if (!_isChaserGroupDead) {
    StageStart(StageId::End);
  } else if (ended) {
    ended->MasterWin([] {});
  }
}

void LevelScene::OnMasterDead() {
  GameEvents::Tell({.kind = GameEventKind::MasterDied, .after = CurrentAliveChasers()});
  TellOutcome(false);
  // Set before PlayStageEnd, which reads it to stop the roles without starting the finale or a
  // win.
  _isMasterDead = true;
  PlayStageEnd();
  // Owned by the scene, so a scene unloaded meanwhile does not raise the next one's button.
  Engine::Tween::DelayedCall(
      1.0f,
      [] {
        if (UI_Controller* hud = UI_Controller::Instance()) hud->ShowReplayButton();
      },
      this);
}

void LevelScene::OnChaserGroupDead() {
  // Set first, so PlayStageEnd lets the master win at once instead of starting the End stage.
  _isChaserGroupDead = true;
  PlayStageEnd();
}

void LevelScene::CountChasers(CountOperator countOperator, int32_t countValue) {
  if (Role::ChaserGroup* group = _chaserGroup.Get()) group->Count(countOperator, countValue);
}

void LevelScene::OnMaserReachedEndLine() {
  GameEvents::Tell({.kind = GameEventKind::EndLineReached, .after = CurrentAliveChasers()});
  PlayStageEnd();
}

void LevelScene::TellOutcome(bool win) {
  if (_outcomeTold) return;
  _outcomeTold = true;
  GameEvents::Tell({.kind = GameEventKind::Outcome,
                    .name = win ? "win" : "fail",
                    .after = CurrentAliveChasers()});
}

void LevelScene::ShowResultPanel(bool win) {
  LevelResultPanel* prefab = resultPanelPrefab.Get();
  if (!prefab) return;
  if (LevelResultPanel* panel = Engine::Instantiate(*prefab, nullptr, false)) panel->SetResult(win);
}

}  // namespace Orvo::Level
