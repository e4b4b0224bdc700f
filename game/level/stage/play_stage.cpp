/*
 * Drives the roles during play. PlayStart looks up the master and the crowd and keeps them, so it
 * must run before the motion methods, which skip whichever is missing. _isMasterMoving ties those
 * together: starting sets it, stopping clears it, and steering is ignored while it is false.
 */
#include "game/level/stage/play_stage.h"

#include "engine/camera_rig.h"
#include "engine/field_visitor.h"
#include "engine/world.h"
#include "game/global/game_manager.h"
#include "game/global/preferences.h"
#include "game/level/level_scene.h"
#include "game/level/role/chaser_group.h"
#include "game/level/role/master.h"
#include "game/ui/ui_controller.h"

namespace Orvo::Level::Stage {

void PlayStage::Fields(Engine::FieldVisitor& v) { v.Field("mainVirtualCamera", mainVirtualCamera); }

void PlayStage::PlayStart() {
  if (Engine::VirtualCamera* cam = mainVirtualCamera.Get()) {
    cam->SetEnabled(true);
    cam->priority = Global::Preferences::VIRTUAL_CAMERA_PRIORITY_ACTIVE;
  }
  LevelScene* scene = CurrentLevelScene();
  _master = scene ? scene->Master() : nullptr;
  _chaserGroup = scene ? scene->ChaserGroup() : nullptr;
  if (_chaserGroup) _chaserGroup->ShowCountUI();
  if (UI_Controller* hud = UI_Controller::Instance()) hud->ShowStartTips();
}

void PlayStage::StartRoleMotion() {
  // Keeps later swipes from issuing Run and FollowStart again until StopRoleMotion clears the
  // flag.
  if (_isMasterMoving) return;
  _isMasterMoving = true;
  if (_master) _master->Run(true);
  if (_chaserGroup) _chaserGroup->Run(true);
  if (_chaserGroup && _master && _master->EntityTrans())
    _chaserGroup->FollowStart(*_master->EntityTrans());
  if (UI_Controller* hud = UI_Controller::Instance()) hud->HideStartTips();
}

void PlayStage::StopRoleMotion() {
  if (_master) _master->Idle();
  if (_chaserGroup) {
    _chaserGroup->Idle();
    _chaserGroup->FollowEnd();
  }
  _isMasterMoving = false;
}

void PlayStage::MoveRole(float delta) {
  if (delta != 0.0f && _isMasterMoving && _master) _master->Move(delta);
}

void PlayStage::MasterWin(std::function<void()> endAction) {
  // The stage and the callback are parameters, not captures: parameters are copied into the
  // coroutine's frame, while captures would die with the temporary lambda before the wait ends.
  StartRoutine([](PlayStage* self, std::function<void()> end) -> Engine::Routine {
    if (self->_master) self->_master->Win();
    co_await Engine::WaitSeconds{4.0f};
    if (end) end();
  }(this, std::move(endAction)));
}

}  // namespace Orvo::Level::Stage
