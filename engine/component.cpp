/*
 * Keeps a component's own switches and passes everything timed or scheduled on to the world
 * running its scene. The setters store a changed flag before telling the world, and return early
 * when nothing changed. Without a world the flags still stick, but routines and delayed calls do
 * nothing.
 */
#include "engine/component.h"

#include "engine/field_visitor.h"
#include "engine/world.h"

namespace Engine {

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Unlike the other setters this needs object_ set; on an object that is not live only the flag
  // changes.
  if (object_->IsLive()) object_->store_->GetWorld()->OnComponentEnabledChanged(*this);
}

World* Component::GetWorld() const { return object_ ? object_->GetWorld() : nullptr; }

void Component::SetFrameUpdates(bool on) {
  if (frameUpdates_ == on) return;
  frameUpdates_ = on;
  if (World* w = GetWorld()) w->RefreshUpdateLists(*this);
}

void Component::SetPhysicsStepUpdates(bool on) {
  if (physicsStepUpdates_ == on) return;
  physicsStepUpdates_ = on;
  if (World* w = GetWorld()) w->RefreshUpdateLists(*this);
}

void Component::StartRoutine(Routine routine) {
  // With no world the routine is destroyed here unrun, not kept for later.
  if (World* w = GetWorld()) w->StartRoutine(*this, std::move(routine));
}

void Component::StopAllRoutines() {
  if (World* w = GetWorld()) w->StopRoutines(*this);
}

void Component::Invoke(std::string_view method, float seconds) {
  if (World* w = GetWorld()) w->Invoke(*this, method, seconds);
}

void Component::CancelInvoke(std::string_view method) {
  if (World* w = GetWorld()) w->CancelInvoke(*this, method);
}

bool Component::IsInvoking(std::string_view method) const {
  World* w = GetWorld();
  return w && w->IsInvoking(*this, method);
}

void Component::Fields(FieldVisitor& v) { (void)v; }

void Component::OnCameraRendered(RenderTexture& source, RenderTexture& destination) {
  (void)source;
  (void)destination;
}

}  // namespace Engine
