// The master's controller: forward motion at the level's speed, the sideways move within the
// lane, the walk onto the finale stairs, the win and fail presentations; it reports the body's
// death and the end line to the level scene.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "game/level/role/role_contracts.h"

class EndStairsStage;

namespace Engine {
class SceneObject;
}

namespace Orvo::Level::Role {

class MasterEntity;

class Master : public Engine::Component, public IMaster {
 public:
  // Registers with the level scene, after it.
  static constexpr int kExecutionOrder = -50;

  Engine::Ref<Engine::SceneObject> m_particle;
  bool m_moveToEndStairs = false;
  Engine::Ref<::EndStairsStage> m_enstairStage;
  Engine::Vec3 m_stairTargetPos{0.0f};
  Engine::Ref<Engine::SceneObject> m_bloodParticle;
  Engine::Ref<Engine::SceneObject> m_crown;
  Engine::Ref<MasterEntity> entity;

  void OnEntityDead() override;
  void OnEntityReachedEndLine() override;
  Engine::Transform* EntityTrans() const override;
  void Idle() override;
  void Run(bool forward) override;
  void Move(float delta) override;
  void Win() override;
  void Fail() override;
  // `stage` leads the walk; without one the scene's stairs finale is looked up.
  void MoveToEndStairs(Engine::Vec3 stairTargetPos, ::EndStairsStage* stage = nullptr);
  void PutDownChest();
  bool IsForward() const { return _isForward; }

  // Called by name, 3 seconds after Win and Fail.
  void SwitchNextLevel();
  void TryAgain();

  void Fields(Engine::FieldVisitor& v) override;
  void OnCreate() override;
  void OnFrame() override;

 private:
  bool _isForward = false;
};

}  // namespace Orvo::Level::Role
