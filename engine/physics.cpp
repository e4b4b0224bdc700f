#include "engine/physics.h"

#include "engine/component_type.h"
#include "engine/field_visitor.h"
#include "engine/project_settings.h"
#include "engine/world.h"

#include <algorithm>
#include <limits>

namespace Engine {
namespace {

bool SameShape(const ShapeDesc& a, const ShapeDesc& b) {
  return a.kind == b.kind && a.center == b.center && a.size == b.size && a.radius == b.radius &&
         a.height == b.height && a.direction == b.direction;
}

}  // namespace

// ---- RigidBody ----

void RigidBody::AddForce(Vec3 force, ForceMode mode) {
  const float m = mass > 0 ? mass : 1.0f;
  switch (mode) {
    case ForceMode::Force: pendingForce_ += force; break;
    case ForceMode::Acceleration: pendingForce_ += force * m; break;
    case ForceMode::Impulse: velocity += force / m; break;
    case ForceMode::VelocityChange: velocity += force; break;
  }
}

void RigidBody::Fields(FieldVisitor& v) {
  v.Field("isKinematic", isKinematic);
  v.Field("useGravity", useGravity);
  v.Field("mass", mass);
  v.Field("drag", drag);
  v.Field("velocity", velocity);
}

void RigidBody::OnEnabled() {
  auto& s = GetWorld()->Physics();
  s.bodies_.push_back(this);
  s.RefreshBodies(GetSceneObject());
}

void RigidBody::OnDisabled() {
  auto& s = GetWorld()->Physics();
  std::erase(s.bodies_, this);
  s.RefreshBodies(GetSceneObject());
}

// ---- colliders ----

RigidBody* Collider::AttachedBody() const {
  RigidBody* body = GetSceneObject().GetComponentInParent<RigidBody>();
  return body && body->IsActiveAndEnabled() ? body : nullptr;
}

void Collider::Fields(FieldVisitor& v) {
  v.Field("isTrigger", isTrigger);
  v.Field("center", center);
}

void Collider::OnEnabled() { GetWorld()->Physics().Add(*this); }
void Collider::OnDisabled() { GetWorld()->Physics().Remove(*this); }

void BoxCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v.Field("size", size);
}

Box3 BoxCollider::WorldBounds() const {
  const Mat4& m = GetTransform().LocalToWorld();
  const Vec3 h = size * 0.5f;
  Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner = center + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    const Vec3 w = Vec3(m * Vec4(corner, 1.0f));
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
  return Box3::FromMinMax(lo, hi);
}

ShapeDesc BoxCollider::Shape() const {
  ShapeDesc s;
  s.kind = ShapeDesc::Kind::Box;
  s.center = center;
  s.size = size;
  return s;
}

void SphereCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v.Field("radius", radius);
}

ShapeDesc SphereCollider::Shape() const {
  ShapeDesc s;
  s.kind = ShapeDesc::Kind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

void CapsuleCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v.Field("radius", radius);
  v.Field("height", height);
  v.Field("direction", direction);
}

ShapeDesc CapsuleCollider::Shape() const {
  ShapeDesc s;
  s.kind = ShapeDesc::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.direction = std::clamp(direction, 0, 2);
  return s;
}

// ---- the system ----

PhysicsSystem::PhysicsSystem(World& world) : engine_(world) {}
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::Add(Collider& c) {
  c.body_ = c.AttachedBody();
  ProxyDesc d;
  d.shape = c.shape_ = c.Shape();
  d.layer = c.GetSceneObject().Layer();
  d.isTrigger = c.isTrigger;
  d.hasBody = c.body_ != nullptr;
  d.user = &c;
  c.proxy_ = world_.Add(d);
  const Transform& t = c.GetTransform();
  world_.SetPose(c.proxy_, t.Position(), t.Rotation(), t.LossyScale(), true);
  colliders_.push_back(&c);
  if (!c.isTrigger && dynamic_cast<BoxCollider*>(&c)) ++solidBoxVersion_;
}

void PhysicsSystem::Remove(Collider& c) {
  world_.Remove(c.proxy_);
  c.proxy_ = ProxyId();
  std::erase(colliders_, &c);
  if (!c.isTrigger && dynamic_cast<BoxCollider*>(&c)) ++solidBoxVersion_;
}

void PhysicsSystem::RefreshBodies(SceneObject& under) {
  // Only colliders at or below the body can be attached to it.
  for (Collider* c : under.GetComponentsInChildren<Collider>(true)) {
    if (c->proxy_.IsNull()) continue;
    c->body_ = c->AttachedBody();
    world_.SetHasBody(c->proxy_, c->body_ != nullptr);
  }
}

void PhysicsSystem::Step(float dt) {
  if (!layersLoaded_) {
    const ProjectSettings& p = engine_.Project();
    for (int a = 0; a < 32; ++a)
      for (int b = a; b < 32; ++b) world_.SetLayerCollision(a, b, p.LayersCollide(a, b));
    layersLoaded_ = true;
  }
  Integrate(dt);
  SyncColliders();
  world_.Step();
  Deliver();
}

void PhysicsSystem::Integrate(float dt) {
  for (RigidBody* b : bodies_) {
    if (b->isKinematic) {
      b->pendingForce_ = Vec3(0.0f);
      continue;
    }
    const float m = b->mass > 0 ? b->mass : 1.0f;
    b->velocity += b->pendingForce_ / m * dt;
    b->pendingForce_ = Vec3(0.0f);
    if (b->useGravity) b->velocity += gravity * dt;
    if (b->drag > 0) b->velocity *= std::max(0.0f, 1.0f - b->drag * dt);
    if (b->velocity != Vec3(0.0f)) {
      Transform& t = b->GetTransform();
      t.SetPosition(t.Position() + b->velocity * dt);
    }
  }
}

void PhysicsSystem::SyncColliders() {
  for (Collider* c : colliders_) {
    world_.SetLayer(c->proxy_, c->GetSceneObject().Layer());
    world_.SetTrigger(c->proxy_, c->isTrigger);
    const Transform& t = c->GetTransform();
    world_.SetPose(c->proxy_, t.Position(), t.Rotation(), t.LossyScale());
  }
  // Shapes edited by code after the collider came live.
  for (Collider* c : colliders_) {
    const ShapeDesc s = c->Shape();
    if (!SameShape(s, c->shape_)) {
      c->shape_ = s;
      world_.SetShape(c->proxy_, s);
    }
  }
}

void PhysicsSystem::Deliver() {
  const std::vector<ContactPair>& entries = world_.Entries();
  if (entries.empty()) return;
  struct Pair {
    Ref<Collider> a, b;
  };
  std::vector<Pair> pairs;
  pairs.reserve(entries.size());
  for (const ContactPair& e : entries)
    pairs.push_back({static_cast<Collider*>(e.triggerUser), static_cast<Collider*>(e.otherUser)});
  const auto tell = [](Collider& self, Collider& other) {
    SceneObject& o = self.GetSceneObject();
    std::vector<Ref<Component>> receivers;
    for (const auto& comp : o.Components()) receivers.emplace_back(comp.get());
    if (RigidBody* body = self.body_; body && &body->GetSceneObject() != &o)
      for (const auto& comp : body->GetSceneObject().Components()) receivers.emplace_back(comp.get());
    for (auto& r : receivers)
      if (r && r->IsActiveAndEnabled()) r->OnTriggerContact(other);
  };
  for (Pair& p : pairs) {
    // A collider switched off by an earlier contact of this step has left the scene's physics.
    if (!p.a || !p.b || !p.a->IsActiveAndEnabled() || !p.b->IsActiveAndEnabled()) continue;
    tell(*p.a, *p.b);
    if (!p.a || !p.b || !p.a->IsActiveAndEnabled() || !p.b->IsActiveAndEnabled()) continue;
    tell(*p.b, *p.a);
  }
}

void RegisterPhysicsComponents() {
  RegisterComponent<RigidBody>("RigidBody");
  RegisterComponent<BoxCollider>("BoxCollider");
  RegisterComponent<SphereCollider>("SphereCollider");
  RegisterComponent<CapsuleCollider>("CapsuleCollider");
}

}  // namespace Engine
