// Member definitions of RoleEntity<T>; included by role_entity.h only.
#pragma once

#include "game/level/role/role_entity.h"

namespace Orvo::Level::Role {

template <class T>
void RoleEntity<T>::GoDie() {
  // A death already reported (a GoDieUnBloom whose hide is pending) must not be counted twice.
  if (!IsAlive() || _deathReported) return;
  DisablePhysics();
  _deathReported = true;
  // The owner's bookkeeping runs while the body still counts as alive.
  if (T* owner = Owner.Get()) owner->OnEntityDead();
  GetSceneObject().SetActive(false);
}

template <class T>
void RoleEntity<T>::GoDieUnBloom() {
  if (!IsAlive() || _deathReported) return;
  DisablePhysics();
  HideAnimator();
  _deathReported = true;
  if (T* owner = Owner.Get()) owner->OnEntityDead();
}

template <class T>
void RoleEntity<T>::EnablePhysics() {
  if (Engine::RigidBody* body = Rigidbody()) body->isKinematic = false;
  if (Engine::Collider* collider = Collider()) collider->SetEnabled(true);
}

template <class T>
void RoleEntity<T>::DisablePhysics() {
  if (Engine::RigidBody* body = Rigidbody()) body->isKinematic = true;
  if (Engine::Collider* collider = Collider()) collider->SetEnabled(false);
}

template <class T>
void RoleEntity<T>::PlayIdleAnim() {
  if (Engine::Animator* animator = Animator()) animator->SetFloat(_speedHash, 0.0f);
}

template <class T>
void RoleEntity<T>::PlayRunAnim() {
  if (Engine::Animator* animator = Animator()) animator->SetFloat(_speedHash, 1.0f);
}

template <class T>
void RoleEntity<T>::HideAnimator() {
  if (Engine::Animator* animator = Animator()) animator->GetSceneObject().SetActive(false);
}

template <class T>
Engine::RigidBody* RoleEntity<T>::Rigidbody() {
  if (!_rigidbody) _rigidbody = GetComponent<Engine::RigidBody>();
  return _rigidbody.Get();
}

template <class T>
Engine::Collider* RoleEntity<T>::Collider() {
  if (!m_collider) m_collider = GetComponent<Engine::Collider>();
  return m_collider.Get();
}

template <class T>
Engine::Animator* RoleEntity<T>::Animator() {
  // Inactive models count: a model hidden by a death is found to be shown again.
  if (!_animator)
    _animator = GetSceneObject().template GetComponentInChildren<Engine::Animator>(true);
  return _animator.Get();
}

}  // namespace Orvo::Level::Role
