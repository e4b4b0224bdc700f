// The contracts between role controllers (master, chaser group) and their bodies, and what
// level elements see of the bodies.
#pragma once

#include "game/count_operator.h"

#include <cstdint>

namespace Engine {
class Transform;
}

namespace Orvo::Level::Role {

// The animation states a role shows; bodies drive them through "speed" and triggers.
enum class AnimState : int32_t { Idle = 0, Run = 1, Dance = 2, Attack = 3 };

class IRole {
 public:
  virtual ~IRole() = default;
  // One of my bodies has died.
  virtual void OnEntityDead() = 0;
};

class IMaster : public virtual IRole {
 public:
  virtual void OnEntityReachedEndLine() = 0;
  // The transform of the master's body, or nullptr without one.
  virtual Engine::Transform* EntityTrans() const = 0;
  virtual void Idle() = 0;
  virtual void Run(bool forward) = 0;
  virtual void Move(float delta) = 0;
  virtual void Win() = 0;
  virtual void Fail() = 0;
};

class IChaserGroup : public virtual IRole {
 public:
  // One of my bodies was revived.
  virtual void OnEntityAlive() = 0;
  virtual void Count(CountOperator countOperator, int32_t countValue) = 0;
  virtual void FollowStart(Engine::Transform& masterTrans) = 0;
  virtual void FollowEnd() = 0;
};

template <class T>
class IRoleEntity {
 public:
  virtual ~IRoleEntity() = default;
  virtual void Init(T* owner) = 0;
  virtual bool IsAlive() const = 0;
  virtual void GoDie() = 0;
  virtual void GoDieUnBloom() = 0;
  virtual void EnablePhysics() = 0;
  virtual void DisablePhysics() = 0;
  virtual void PlayIdleAnim() = 0;
  virtual void PlayRunAnim() = 0;
};

class IRebirableEntity {
 public:
  virtual ~IRebirableEntity() = default;
  // Brings a dead body back.
  virtual void Rebirth() = 0;
};

class IMasterEntity : public virtual IRoleEntity<IMaster> {
 public:
  virtual void ReachEndLine() = 0;
  virtual void PlayWinAnim() = 0;
  virtual void PlayFailAnim() = 0;
};

class IChaserEntity : public virtual IRoleEntity<IChaserGroup>, public virtual IRebirableEntity {};

}  // namespace Orvo::Level::Role
