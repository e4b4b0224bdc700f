/*
 * Forwards a component's play, stop and queries to the particle simulation of its world. The first
 * successful play stores the simulation and a handle here, and the later calls go through that
 * pair, so before any play they do nothing or report zero.
 */
#include "engine/particle_system.h"

#include "engine/component_type.h"
#include "engine/field_visitor.h"
#include "engine/particles.h"
#include "engine/scene_object.h"
#include "engine/world.h"

namespace Engine {

void ParticleSystem::Play() {
  World* world = GetWorld();
  if (!world) return;
  world->Particles().Play(*this);
}

void ParticleSystem::Stop() {
  if (system_) system_->Stop(handle_);
}

bool ParticleSystem::IsEmitting() const {
  // The pointer outlives the emitter, so Find checks the handle's generation and gives null once
  // the emitter has retired.
  const auto* e = system_ ? system_->Find(handle_) : nullptr;
  return e && e->emitting;
}

int ParticleSystem::LiveCount() const {
  // Can stay above zero after Stop, while IsEmitting is already false.
  const auto* e = system_ ? system_->Find(handle_) : nullptr;
  return e ? static_cast<int>(e->live) : 0;
}

void ParticleSystem::Fields(FieldVisitor& v) {
  v.Field("burstCount", burstCount);
  v.Field("rate", rate);
  v.Field("duration", duration);
  v.Field("looping", looping);
  v.Field("lifetime", lifetime);
  v.Field("startSpeed", startSpeed);
  v.Field("spreadAngle", spreadAngle);
  v.Field("gravity", gravity);
  v.Field("startSize", startSize);
  v.Field("endSize", endSize);
  v.Field("startColor", startColor);
  v.Field("endColor", endColor);
  v.Field("simulationSpace", simulationSpace);
  v.Field("playOnActivate", playOnActivate);
}

void ParticleSystem::OnEnabled() {
  if (playOnActivate) Play();
}

// Stops without releasing, so playing again while particles are still out reuses the same emitter.
void ParticleSystem::OnDisabled() { Stop(); }

// Clears the simulation's pointers to this component and its transform, which would otherwise
// dangle while the remaining particles finish.
void ParticleSystem::OnDestroyed() {
  if (system_) system_->Release(*this);
}

bool PlayParticlesIn(const SceneObject& object) {
  ParticleSystem* s = object.GetComponentInChildren<ParticleSystem>();
  if (s) s->Play();
  // True means a system was found, even if Play did nothing for want of a world.
  return s != nullptr;
}

// Nothing to do while its object is inactive, so a template copy may leave a hidden object
// holding one out until it is shown.
void RegisterParticleComponents() {
  RegisterComponent<ParticleSystem>("ParticleSystem").InertWhileInactive();
}

}  // namespace Engine
