/*
 * Moves the master each frame, either straight ahead along z or in the direction the stairs stage
 * gives, with the stairs walk taking precedence while its flag is set. Travel moves this object's
 * own transform, while sideways steering moves the entity's. Animation and physics calls go down
 * to the entity, and its death and end-line reports are passed up to the level scene. Win and Fail
 * report the outcome, then schedule a HUD button.
 */
#include "game/level/role/master.h"

#include "engine/field_visitor.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/global/game_manager.h"
#include "game/level/level_scene.h"
#include "game/level/role/master_entity.h"
#include "game/level/stage/end_stairs_stage.h"
#include "game/ui/ui_controller.h"

namespace Orvo::Level::Role {
namespace {

// Below this length a stairs direction means the master stands at its place.
constexpr float kArrivedLength = 0.1f;

}  // namespace

void Master::Fields(Engine::FieldVisitor& v) {
  v.Field("m_particle", m_particle);
  v.Field("m_bloodParticle", m_bloodParticle);
  v.Field("m_crown", m_crown);
  v.Field("entity", entity);
}

void Master::OnCreate() {
  if (LevelScene* scene = CurrentLevelScene()) scene->RegisterMaster(this);
  if (m_bloodParticle) m_bloodParticle->SetActive(false);
  if (entity) entity->Init(this);
}

void Master::OnFrame() {
  if (m_moveToEndStairs) {
    // The stage is looked up once, when the walk begins; without one there is no way to go.
    if (!m_enstairStage) return;
    const Engine::Vec3 d =
        m_enstairStage->GetMasterMoveDirection(GetSceneObject(), m_stairTargetPos);
    // Arrival leaves m_moveToEndStairs set, so the forward motion below stays off while the master
    // stands at its place.
    if (Engine::Length(d) <= kArrivedLength) {
      Idle();
      return;
    }
    const Global::LevelInfo* info = CurrentLevelInfo();
    if (!info) return;
    // d is not normalised, so its length scales the speed: at masterSpeed 5 and a 0.02 s frame,
    // length 1 gives a step of 0.1 and length 0.5 gives 0.05.
    GetTransform().Translate(d * Engine::Time::DeltaTime() * static_cast<float>(info->masterSpeed),
                             Engine::Space::World);
    return;
  }
  if (!_isForward) return;
  const Global::LevelInfo* info = CurrentLevelInfo();
  if (!info) return;
  GetTransform().Translate(
      Engine::Vec3(0.0f, 0.0f, Engine::Time::DeltaTime() * static_cast<float>(info->masterSpeed)),
      Engine::Space::World);
}

void Master::OnEntityDead() {
  if (LevelScene* scene = CurrentLevelScene()) scene->OnMasterDead();
}

void Master::OnEntityReachedEndLine() {
  if (LevelScene* scene = CurrentLevelScene()) scene->OnMaserReachedEndLine();
}

Engine::Transform* Master::EntityTrans() const {
  MasterEntity* body = entity.Get();
  return body ? &body->GetTransform() : nullptr;
}

void Master::Idle() {
  // Cleared before the entity check, so forward motion stops even when there is no body to
  // animate.
  _isForward = false;
  if (!entity) return;
  entity->PlayIdleAnim();
  entity->DisablePhysics();
}

void Master::Run(bool forward) {
  _isForward = forward;
  if (!entity) return;
  entity->PlayRunAnim();
  // Running in place leaves physics as it was: the finales move the master by other means.
  if (forward) entity->EnablePhysics();
}

void Master::Move(float delta) {
  const Global::LevelInfo* info = CurrentLevelInfo();
  if (!info || !entity) return;
  Engine::Transform& body = entity->GetTransform();
  const Engine::Vec3 p = body.Position();
  const float half = info->groundWidth * 0.5f;
  // delta is a share of the lane's width, and the lane is centred on x = 0: with groundWidth 4, a
  // body at 1.5 moved by 0.25 aims for 2.5 and is held at 2.
  body.SetPosition(
      Engine::Vec3(Engine::Clamp(p.x + info->groundWidth * delta, -half, half), p.y, p.z));
}

void Master::Win() {
  if (LevelScene* scene = CurrentLevelScene()) scene->TellOutcome(true);
  if (entity) entity->PlayWinAnim();
  if (m_particle) m_particle->SetActive(true);
  // The method is found by this string, so renaming it means changing the string too.
  Invoke("SwitchNextLevel", 3.0f);
}

void Master::Fail() {
  if (LevelScene* scene = CurrentLevelScene()) scene->TellOutcome(false);
  if (m_bloodParticle) m_bloodParticle->SetActive(true);
  if (m_crown) m_crown->SetActive(false);
  if (entity) {
    entity->PlayFailAnim();
    // Hidden right after the trigger, so the blood effect is what remains in view.
    entity->HideAnimator();
  }
  Invoke("TryAgain", 3.0f);
}

void Master::MoveToEndStairs(Engine::Vec3 stairTargetPos, ::EndStairsStage* stage) {
  m_stairTargetPos = stairTargetPos;
  m_moveToEndStairs = true;
  m_enstairStage = stage ? stage : Engine::Scene::FindObjectOfType<::EndStairsStage>();
  // Clears the forward flag and plays the run animation but leaves physics alone, hence the
  // separate call below.
  Run(false);
  if (entity) entity->DisablePhysics();
}

void Master::PutDownChest() {
  if (entity) entity->PutDownChest();
}

// Only offers the button; no level is changed here.
void Master::SwitchNextLevel() {
  if (UI_Controller* hud = UI_Controller::Instance()) hud->ShowNextLevelButton();
}

void Master::TryAgain() {
  if (UI_Controller* hud = UI_Controller::Instance()) hud->ShowReplayButton();
}

}  // namespace Orvo::Level::Role
