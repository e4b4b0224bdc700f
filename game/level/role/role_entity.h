// Base of a role's body: physics and animation switches, and the two deaths in their fixed
// orders. T is the owner's contract (IMaster or IChaserGroup).
//   1. entity.Init(owner);  entity.EnablePhysics();  entity.PlayRunAnim();
//   2. entity.GoDie();        // physics off, owner told, then the body's object deactivated
//   3. entity.GoDieUnBloom(); // physics off, model hidden, then the owner told
#pragma once

#include "engine/animator.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/scene_object.h"
#include "game/level/role/role_contracts.h"

namespace Orvo::Level::Role {

// An animator parameter's hash, worked out on first use and kept: a door makes thousands of
// members, each of which would hash the same names again.
template <const char* kName>
int32_t HashOnce() {
  static const int32_t hash = Engine::Animator::StringToHash(kName);
  return hash;
}
inline constexpr char kSpeedParameter[] = "speed";

template <class T>
class RoleEntity : public Engine::Component, public virtual IRoleEntity<T> {
 public:
  void Init(T* owner) override { Owner = owner; }
  // The body's own active flag; its parents do not count.
  bool IsAlive() const final { return GetSceneObject().IsActiveSelf(); }
  // The owner has heard of this body's death (a GoDieUnBloom leaves it alive until its hide).
  bool IsDeathReported() const { return _deathReported; }
  void GoDie() override;
  void GoDieUnBloom() override;
  void EnablePhysics() final;
  void DisablePhysics() final;
  void PlayIdleAnim() final;
  void PlayRunAnim() final;
  // Hides the character's model; the body's object stays active.
  void HideAnimator();

  // Cached lookups, looked up again once the cached component has been destroyed.
  Engine::RigidBody* Rigidbody();
  Engine::Collider* Collider();
  // On the body's object first, then its descendants.
  Engine::Animator* Animator();

 protected:
  Engine::Ref<T> Owner;
  // Set when a death is reported, cleared by a revival: a body dying by GoDieUnBloom still
  // counts as alive until its hide, and must not be reported dead a second time meanwhile.
  bool _deathReported = false;

 private:
  Engine::Ref<Engine::RigidBody> _rigidbody;
  Engine::Ref<Engine::Collider> m_collider;
  int32_t _speedHash = HashOnce<kSpeedParameter>();
  Engine::Ref<Engine::Animator> _animator;
};

}  // namespace Orvo::Level::Role

#include "game/level/role/role_entity_impl.h"
