// One member of the crowd: death with a floor splat and a delayed hide, revival at its slot,
// its own walk onto the finale stairs, the push of a hammer blow, death off the ground.
#pragma once

#include "engine/child_ref.h"
#include "game/level/role/floor_splats.h"
#include "game/level/role/role_entity.h"

#include <memory>

class EndStairsStage;

namespace Engine {
class NavAgent;
}

namespace Orvo::Level::Role {

inline constexpr char kAttackParameter[] = "attack";

class ChaserEntity : public RoleEntity<IChaserGroup>, public virtual IChaserEntity {
 public:
  // Hidden until a death shows them; a crowd's copies make them only then.
  Engine::ChildRef m_particle;
  Engine::ChildRef m_particleFloor;
  Engine::Ref<Engine::SceneObject> m_target;
  Engine::Ref<Engine::SceneObject> m_center;
  Engine::Ref<Engine::NavAgent> m_navMeshAgent;
  Engine::Ref<::EndStairsStage> m_enstairStage;
  Engine::Vec3 m_stairTargetPos{0.0f};
  // The flags together, after the handles: a hole between them costs every member 8 bytes.
  bool m_moveToEndStairs = false;
  bool m_stairMoveEnd = false;
  bool m_dieUnBloom = false;
  Engine::Vec3 m_force{0.0f};

  Engine::SceneObject* GetTarget() const { return m_target.Get(); }

  void Init(IChaserGroup* owner) override;
  void GoDie() override;
  void GoDieUnBloom() override;
  void Rebirth() override;

  void SetTarget(Engine::SceneObject* target, Engine::SceneObject* center);
  // World position of the formation slot.
  Engine::Vec3 Target() const;
  void ChangeTargetPosition(Engine::Vec3 position);
  void PlayAttackAnim();
  // `stage` leads the walk; without one the scene's stairs finale is looked up.
  void MoveToEndStairs(Engine::Vec3 stairTargetPos, ::EndStairsStage* stage = nullptr);
  void HideNavMeshAgent(bool disablePhysics);
  void ShowDeadParticle();
  // Called by name 0.5 seconds after a death.
  void HideEntity();
  void AddForce(Engine::Vec3 force);
  void AddForceStrength(Engine::Vec3 force);

  void Fields(Engine::FieldVisitor& v) override;
  void OnFrame() override;
  void OnPhysicsStep() override;
  void OnTriggerContact(Engine::Collider& other) override;
  void OnDestroyed() override;

 private:
  void HideParticles();
  // Shows the death effect where it hangs on the body, as a root of its own.
  void PlayDeathEffect();

  int32_t _attackHash = HashOnce<kAttackParameter>();
  // Splats of a chaser without a crowd; made at its first death.
  std::unique_ptr<FloorSplats> _ownSplats;
  // Where the death effect hung on the body before its first show took it off.
  Engine::Vec3 _particleOffset{0.0f};
  bool _particleDetached = false;
};

}  // namespace Orvo::Level::Role
