/*
 * Places dolly carts and virtual cameras, then copies the pose of one chosen camera to the brains.
 * Components enter the world's CameraRigSystem lists when enabled and leave them when disabled, so
 * Update walks those lists instead of searching the scene. The order inside Update matters, since
 * each stage reads transforms that the stage before it has just written.
 */
#include "engine/camera_rig.h"

#include "engine/component_type.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/world.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

template <class T>
void Add(std::vector<T*>& list, T* item) {
  // Adding an item twice has no effect, so a component is updated once per pass.
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <class T>
void Remove(std::vector<T*>& list, T* item) {
  std::erase(list, item);
}

}  // namespace

// ---- components ----

void VirtualCamera::Fields(FieldVisitor& v) {
  v.Field("priority", priority);
  v.Field("follow", follow);
  v.Field("lookAt", lookAt);
  v.Field("followOffset", followOffset);
  v.Field("body", body);
}

void VirtualCamera::OnEnabled() {
  CameraRigSystem& rig = GetWorld()->CameraRig();
  // Each enabling takes a fresh, higher number, so a camera switched off and on again wins ties
  // against its equals.
  enabledSequence_ = rig.nextSequence_++;
  Add(rig.cameras_, this);
}

void VirtualCamera::Activate(const std::string&) { SetEnabled(true); }

void VirtualCamera::OnDisabled() { Remove(GetWorld()->CameraRig().cameras_, this); }

void CameraBrain::OnEnabled() { Add(GetWorld()->CameraRig().brains_, this); }

void CameraBrain::OnDisabled() { Remove(GetWorld()->CameraRig().brains_, this); }

// Measured between transformed points, so the scale of the path object and its parents counts.
float DollyPath::Length() const {
  const Transform& t = GetTransform();
  float length = 0.0f;
  for (size_t i = 1; i < waypoints.size(); ++i)
    length += Engine::Length(t.TransformPoint(waypoints[i]) - t.TransformPoint(waypoints[i - 1]));
  return length;
}

Vec3 DollyPath::EvaluatePosition(float position) const {
  const Transform& t = GetTransform();
  if (waypoints.empty()) return t.Position();
  const float p = std::isnan(position) ? 0.0f : Clamp01(position);
  if (p >= 1.0f) return t.TransformPoint(waypoints.back());
  float left = p * Length();
  for (size_t i = 1; i < waypoints.size(); ++i) {
    const Vec3 a = t.TransformPoint(waypoints[i - 1]);
    const Vec3 b = t.TransformPoint(waypoints[i]);
    const float piece = Engine::Length(b - a);
    // A piece of zero length, from two waypoints at one place, is passed over, as it would divide
    // by zero.
    if (left <= piece && piece > 0.0f) return Lerp(a, b, left / piece);
    left -= piece;
  }
  // Reached with a single waypoint, with all of them at one place, or when rounding leaves a
  // little distance over.
  return t.TransformPoint(waypoints.back());
}

void DollyPath::Fields(FieldVisitor& v) { v.Field("waypoints", waypoints); }

void DollyCart::SetPosition(float position) {
  position_ = std::isnan(position) ? 0.0f : Clamp01(position);
}

void DollyCart::Fields(FieldVisitor& v) {
  v.Field("path", path);
  // Goes straight to the member, past the clamp in SetPosition; OnEnabled makes up for that.
  v.Field("position", position_);
}

void DollyCart::OnEnabled() {
  SetPosition(position_);  // level data may hold a value outside 0..1
  Add(GetWorld()->CameraRig().carts_, this);
}

void DollyCart::OnDisabled() { Remove(GetWorld()->CameraRig().carts_, this); }

// ---- the system ----

CameraRigSystem::CameraRigSystem(World& world) : world_(world) {}

VirtualCamera* CameraRigSystem::PickLive() const {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* c : cameras_) {
    if (!c->IsActiveAndEnabled()) continue;
    // Of priorities 10, 10 and 5 with sequences 1, 4 and 9, the camera with sequence 4 wins.
    if (!best || c->priority > best->priority ||
        (c->priority == best->priority && c->enabledSequence_ > best->enabledSequence_))
      best = c;
  }
  return best;
}

void CameraRigSystem::Update() {
  // Carts go first, so a camera riding or following one uses this update's position, not the last
  // one's.
  for (DollyCart* cart : carts_) {
    if (!cart->IsActiveAndEnabled() || !cart->path) continue;
    cart->GetTransform().SetPosition(cart->path->EvaluatePosition(cart->Position()));
  }
  for (VirtualCamera* c : cameras_) {
    if (!c->IsActiveAndEnabled()) continue;
    Transform& t = c->GetTransform();
    if (c->body == CameraBody::Follow && c->follow)
      t.SetPosition(c->follow->Position() + c->followOffset);
    // Aiming comes after the move, so the direction is taken from the camera's new place.
    if (c->lookAt) {
      const Vec3 toTarget = c->lookAt->Position() - t.Position();
      // A target at the camera's own position gives no direction, so the rotation stays as it was.
      if (Length(toTarget) > 1e-6f) t.SetRotation(QuatLookRotation(toTarget));
    }
  }
  VirtualCamera* live = PickLive();
  for (CameraBrain* brain : brains_) {
    if (!brain->IsActiveAndEnabled()) continue;
    // Stored even when null: LiveCamera then reports none, while the brain's transform keeps its
    // last pose.
    brain->live_ = live;
    if (!live) continue;
    Transform& t = brain->GetTransform();
    t.SetPosition(live->GetTransform().Position());
    t.SetRotation(live->GetTransform().Rotation());
  }
}

void RegisterCameraRigComponents() {
  RegisterComponent<VirtualCamera>("VirtualCamera").Method("Activate", &VirtualCamera::Activate);
  RegisterComponent<CameraBrain>("CameraBrain");
  RegisterComponent<DollyPath>("DollyPath");
  RegisterComponent<DollyCart>("DollyCart");
}

}  // namespace Engine
