/*
 * Turns the body's trigger contacts into level events and plays its win, fail and chest poses.
 * Contacts go straight to the chaser group, the play stage or the level scene, while the end line
 * is reported through Owner. A missing animator or owner just skips its step.
 */
#include "game/level/role/master_entity.h"

#include "engine/field_visitor.h"
#include "engine/project_settings.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/global/game_manager.h"
#include "game/level/level_scene.h"
#include "game/level/role/chaser_group.h"
#include "game/level/stage/play_stage.h"

namespace Orvo::Level::Role {
namespace {

// The carrying pose lives on this animator layer.
constexpr int kChestLayer = 1;

}  // namespace

void MasterEntity::Fields(Engine::FieldVisitor& v) { v.Field("chest", chest); }

void MasterEntity::ReachEndLine() {
  if (_reachedEndLine) return;
  // Set before the owner is told, so a repeated call, even one made during the callback, reports
  // nothing more.
  _reachedEndLine = true;
  DisablePhysics();
  if (IMaster* owner = Owner.Get()) owner->OnEntityReachedEndLine();
}

void MasterEntity::PlayWinAnim() {
  if (Engine::Animator* animator = Animator()) animator->SetTrigger(_winHash);
}

void MasterEntity::PlayFailAnim() {
  if (Engine::Animator* animator = Animator()) animator->SetTrigger(_failHash);
}

void MasterEntity::PutDownChest() {
  // Weight 0 removes the carrying pose, and this happens even when there is no chest to put down.
  if (Engine::Animator* animator = Animator()) animator->SetLayerWeight(kChestLayer, 0.0f);
  if (!chest) return;
  Engine::Transform& t = chest->GetTransform();
  // Reparented first, because the angles and position below are local to the new parent: the chest
  // ends 0.43 along the body's own z.
  t.SetParent(&GetTransform(), true);
  t.SetLocalEulerAngles(Engine::Vec3(-90.0f, 0.0f, 0.0f));
  t.SetLocalPosition(Engine::Vec3(0.0f, 0.0f, 0.43f));
}

void MasterEntity::OnTriggerContact(Engine::Collider& other) {
  const Engine::SceneObject& volume = other.GetSceneObject();
  const Engine::ProjectSettings& project = GetWorld()->Project();
  // Three independent tests: one volume may carry the tag and one of the layers.
  if (volume.Layer() == project.LayerFromName("EndTrigger")) {
    if (LevelScene* scene = CurrentLevelScene())
      if (ChaserGroup* group = scene->ChaserGroup()) group->OnTriggerBounds();
  }
  if (volume.CompareTag("Finish")) {
    if (auto* play = GetWorld()->FindObjectOfType<Stage::PlayStage>()) play->StopRoleMotion();
  }
  if (volume.Layer() == project.LayerFromName("EndStage")) {
    if (LevelScene* scene = CurrentLevelScene()) scene->OnStageEnd(Stage::StageId::Play);
  }
}

}  // namespace Orvo::Level::Role
