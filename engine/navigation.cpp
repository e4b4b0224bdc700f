#include "engine/navigation.h"

#include "engine/component_type.h"
#include "engine/field_visitor.h"
#include "engine/physics.h"
#include "engine/project_settings.h"
#include "engine/world.h"

#include <algorithm>

namespace Engine {

void NavAgent::SetDestination(Vec3 destination) {
  destination_ = destination;
  hasDestination_ = true;
}

Vec3 NavAgent::Destination() const { return destination_; }
bool NavAgent::HasDestination() const { return hasDestination_; }
Vec3 NavAgent::Velocity() const { return velocity_; }

float NavAgent::RemainingDistance() const {
  return hasDestination_ ? Length(destination_ - GetTransform().Position()) : 0.0f;
}

void NavAgent::Fields(FieldVisitor& v) {
  v.Field("speed", speed);
  v.Field("acceleration", acceleration);
  v.Field("stoppingDistance", stoppingDistance);
  v.Field("radius", radius);
}

void NavAgent::OnEnabled() { GetWorld()->Navigation().Add(*this); }

void NavAgent::OnDisabled() {
  GetWorld()->Navigation().Remove(*this);
  velocity_ = Vec3(0.0f);
  hasDestination_ = false;
}

NavigationSystem::NavigationSystem(World& world) : world_(world) {}

void NavigationSystem::Add(NavAgent& a) {
  a.slot_ = agents_.size();
  agents_.push_back({&a, &a.GetTransform()});
}

void NavigationSystem::Remove(NavAgent& a) {
  if (a.slot_ >= agents_.size() || agents_[a.slot_].agent != &a) return;
  const size_t i = a.slot_;
  agents_[i] = agents_.back();
  agents_[i].agent->slot_ = i;
  agents_.pop_back();
  a.slot_ = SIZE_MAX;
}

void NavigationSystem::SetWalkableBounds(std::optional<Box3> bounds) {
  bounds_ = bounds;
  boundsSet_ = true;
}

std::optional<Box3> NavigationSystem::WalkableBounds() {
  if (boundsSet_) return bounds_;
  const int version = world_.Physics().SolidBoxVersion();
  if (version == groundSeen_) return bounds_;
  groundSeen_ = version;
  bounds_.reset();
  const int groundLayer = world_.Project().LayerFromName("LevelGround");
  if (groundLayer < 0) return bounds_;
  for (Collider* c : world_.Physics().Colliders()) {
    auto* box = dynamic_cast<BoxCollider*>(c);
    if (!box || box->isTrigger || box->GetSceneObject().Layer() != groundLayer) continue;
    const Box3 b = box->WorldBounds();
    if (!bounds_) {
      bounds_ = b;
    } else {
      bounds_->Encapsulate(b.Min());
      bounds_->Encapsulate(b.Max());
    }
  }
  return bounds_;
}

void NavigationSystem::Update(float dt) {
  if (agents_.empty() || dt <= 0) return;
  const std::optional<Box3> bounds = WalkableBounds();
  for (const Agent& a : agents_) {
    NavAgent& n = *a.agent;
    Vec3 p = a.transform->Position();
    Vec3 desired(0.0f);
    if (n.hasDestination_) {
      const Vec3 to = n.destination_ - p;
      const float dist = Length(to);
      if (dist > std::max(n.stoppingDistance, 1e-4f)) {
        // Slow down on the last stretch so the agent does not orbit its destination.
        const float brake = std::sqrt(2.0f * std::max(n.acceleration, 1e-3f) * dist);
        desired = to / dist * std::min({n.speed, brake, dist / dt});
      }
    }
    const Vec3 dv = desired - n.velocity_;
    const float maxDv = n.acceleration * dt;
    const float l = Length(dv);
    n.velocity_ += l > maxDv ? dv * (maxDv / l) : dv;
    if (n.velocity_ == Vec3(0.0f)) continue;
    p += n.velocity_ * dt;
    if (bounds) {
      const Vec3 lo = bounds->Min(), hi = bounds->Max();
      const float r = std::min(n.radius, 0.5f * std::min(hi.x - lo.x, hi.z - lo.z));
      p.x = std::clamp(p.x, lo.x + r, hi.x - r);
      p.z = std::clamp(p.z, lo.z + r, hi.z - r);
    }
    a.transform->SetPosition(p);
  }
}

void RegisterNavigationComponents() { RegisterComponent<NavAgent>("NavAgent"); }

}  // namespace Engine
