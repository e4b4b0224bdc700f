#include "game/level/role/chaser_entity.h"

#include "engine/field_visitor.h"
#include "engine/navigation.h"
#include "engine/project_settings.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/game_events.h"
#include "game/level/role/chaser_group.h"
#include "game/level/stage/end_stairs_stage.h"

#include <cmath>

namespace Orvo::Level::Role {
namespace {

// Below this length a stairs direction means the chaser stands at its place.
constexpr float kArrivedLength = 0.1f;
// Seconds from a death to the body's hide.
constexpr float kHideDelay = 0.5f;

}  // namespace

void ChaserEntity::Fields(Engine::FieldVisitor& v) {
  v.Field("m_particle", m_particle);
  v.Field("m_particleFloor", m_particleFloor);
}

void ChaserEntity::Init(IChaserGroup* owner) {
  RoleEntity<IChaserGroup>::Init(owner);
  HideParticles();
  m_navMeshAgent = GetComponent<Engine::NavAgent>();
  // The cached lookups made while the new body is still in the cache: a door then sets its
  // thousands of members running without a walk of each one's components and children.
  Animator();
  Rigidbody();
  Collider();
}

void ChaserEntity::SetTarget(Engine::SceneObject* target, Engine::SceneObject* center) {
  m_target = target;
  m_center = center;
}

Engine::Vec3 ChaserEntity::Target() const {
  const Engine::SceneObject* target = m_target.Get();
  // Without a slot the chaser's own place keeps it where it stands.
  return target ? target->GetTransform().Position() : GetTransform().Position();
}

void ChaserEntity::ChangeTargetPosition(Engine::Vec3 position) {
  if (m_target) m_target->GetTransform().SetLocalPosition(position);
}

void ChaserEntity::PlayAttackAnim() {
  if (Engine::Animator* animator = Animator()) animator->SetTrigger(_attackHash);
}

void ChaserEntity::MoveToEndStairs(Engine::Vec3 stairTargetPos, ::EndStairsStage* stage) {
  m_stairTargetPos = stairTargetPos;
  m_moveToEndStairs = true;
  m_enstairStage = stage ? stage : Engine::Scene::FindObjectOfType<::EndStairsStage>();
  m_stairMoveEnd = false;
  SetFrameUpdates(true);
  PlayRunAnim();
}

void ChaserEntity::HideNavMeshAgent(bool disablePhysics) {
  if (m_navMeshAgent) m_navMeshAgent->SetEnabled(false);
  if (disablePhysics) DisablePhysics();
}

void ChaserEntity::HideParticles() {
  // An effect not made yet is hidden already.
  if (Engine::SceneObject* fx = m_particle.IfMade()) fx->SetActive(false);
  if (Engine::SceneObject* fx = m_particleFloor.IfMade()) fx->SetActive(false);
}

void ChaserEntity::PlayDeathEffect() {
  Engine::SceneObject* fx = m_particle.Get();
  if (!fx) return;
  // The body goes inactive at its death and its children with it, so the effect plays from a
  // root of its own, put where it hangs on the body each time.
  Engine::Transform& t = fx->GetTransform();
  if (!_particleDetached) {
    _particleOffset = t.LocalPosition();
    _particleDetached = true;
    t.SetParent(nullptr, true);
  } else {
    t.SetPosition(GetTransform().TransformPoint(_particleOffset));
  }
  // Shown again when still showing (a second death): the burst comes again.
  fx->SetActive(false);
  fx->SetActive(true);
}

void ChaserEntity::OnDestroyed() {
  // Off the body, the effect no longer goes with it.
  if (_particleDetached)
    if (Engine::SceneObject* fx = m_particle.IfMade()) Engine::Destroy(*fx);
}

void ChaserEntity::ShowDeadParticle() {
  PlayDeathEffect();
  if (!m_particleFloor) return;
  // A crowd's members share its bounded set; a chaser on its own keeps one of its own.
  FloorSplats* splats = nullptr;
  if (auto* group = dynamic_cast<ChaserGroup*>(Owner.Get())) splats = &group->Splats();
  if (!splats) {
    if (!_ownSplats) _ownSplats = std::make_unique<FloorSplats>();
    splats = _ownSplats.get();
  }
  splats->Leave(*m_particleFloor);
}

void ChaserEntity::GoDie() {
  RoleEntity<IChaserGroup>::GoDie();
  // Even for a body already dead: another splat and another hide.
  ShowDeadParticle();
  Invoke("HideEntity", kHideDelay);
}

void ChaserEntity::GoDieUnBloom() {
  RoleEntity<IChaserGroup>::GoDieUnBloom();
  Invoke("HideEntity", kHideDelay);
}

void ChaserEntity::HideEntity() { GetSceneObject().SetActive(false); }

void ChaserEntity::Rebirth() {
  if (IsAlive()) return;
  HideParticles();
  // The hide of the death being undone would otherwise take the revived chaser away again.
  CancelInvoke("HideEntity");
  _deathReported = false;
  GetSceneObject().SetActive(true);
  GetTransform().SetPosition(Target());
  if (Engine::Animator* animator = Animator()) animator->GetSceneObject().SetActive(true);
  if (m_navMeshAgent) m_navMeshAgent->SetEnabled(true);
  EnablePhysics();
  if (IChaserGroup* owner = Owner.Get()) owner->OnEntityAlive();
}

void ChaserEntity::AddForce(Engine::Vec3 force) {
  if (Engine::RigidBody* body = Rigidbody()) body->AddForce(force, Engine::ForceMode::Impulse);
}

void ChaserEntity::AddForceStrength(Engine::Vec3 force) {
  m_force = force;
  m_dieUnBloom = true;
  SetPhysicsStepUpdates(true);
}

void ChaserEntity::OnPhysicsStep() {
  if (!m_dieUnBloom) {
    SetPhysicsStepUpdates(false);  // nothing to push until a push is asked for
    return;
  }
  if (Engine::RigidBody* body = Rigidbody())
    body->AddForce(m_force, Engine::ForceMode::VelocityChange);
}

void ChaserEntity::OnFrame() {
  if (!m_moveToEndStairs) {
    // A chaser never sent up the stairs counts as having finished. That holds until the walk
    // begins, so the crowd stops costing a call per member each frame.
    m_stairMoveEnd = true;
    SetFrameUpdates(false);
    return;
  }
  if (!m_enstairStage) return;
  const Engine::Vec3 d =
      m_enstairStage->GetCurrentMoveDirection(GetSceneObject(), m_stairTargetPos);
  if (Engine::Length(d) <= kArrivedLength) {
    PlayAttackAnim();
    m_stairMoveEnd = true;
    return;
  }
  // The agent is off during the walk; only its speed is borrowed.
  const float speed = m_navMeshAgent ? m_navMeshAgent->speed : 0.0f;
  if (!(speed > 0 && std::isfinite(speed))) {
    // It would never arrive and the finale would wait for it for ever: it stays where it
    // stands (the stage tells of it once).
    m_stairMoveEnd = true;
    return;
  }
  GetTransform().Translate(d * Engine::Time::DeltaTime() * speed, Engine::Space::World);
}

void ChaserEntity::OnTriggerContact(Engine::Collider& other) {
  if (other.GetSceneObject().Layer() != GetWorld()->Project().LayerFromName("OutGround")) return;
  if (m_navMeshAgent) m_navMeshAgent->SetEnabled(false);
  GameEvents::KillCount kills("pit");
  GoDie();
}

}  // namespace Orvo::Level::Role
