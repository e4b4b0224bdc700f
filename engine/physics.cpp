#include "engine/physics.h"

#include "engine/capacity.h"
#include "engine/component_type.h"
#include "engine/field_visitor.h"
#include "engine/log.h"
#include "engine/project_settings.h"
#include "engine/world.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {
namespace {

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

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
  s.ListBody(*this);
  s.RefreshBodies(GetSceneObject());
}

void RigidBody::OnDisabled() {
  auto& s = GetWorld()->Physics();
  s.UnlistBody(*this);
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

bool BoxCollider::ShapeMatches(const ShapeDesc& placed) const {
  return placed.kind == ShapeDesc::Kind::Box && placed.center == center && placed.size == size;
}

ShapeDesc SphereCollider::Shape() const {
  ShapeDesc s;
  s.kind = ShapeDesc::Kind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

bool SphereCollider::ShapeMatches(const ShapeDesc& placed) const {
  return placed.kind == ShapeDesc::Kind::Sphere && placed.center == center &&
         placed.radius == radius;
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

bool CapsuleCollider::ShapeMatches(const ShapeDesc& placed) const {
  return placed.kind == ShapeDesc::Kind::Capsule && placed.center == center &&
         placed.radius == radius && placed.height == height &&
         placed.direction == std::clamp(direction, 0, 2);
}

// ---- the system ----

// Swap-and-pop: removal costs the same however many there are; the moved one learns its place.
template <class T>
void PhysicsSystem::Unlist(std::vector<T*>& list, T& item) {
  const uint32_t i = item.index_;
  if (i >= list.size() || list[i] != &item) return;
  list[i] = list.back();
  list[i]->index_ = i;
  list.pop_back();
  item.index_ = UINT32_MAX;
}

template <class T>
void PhysicsSystem::List(std::vector<T*>& list, T& item) {
  item.index_ = static_cast<uint32_t>(list.size());
  list.push_back(&item);
}

PhysicsSystem::PhysicsSystem(World& world) : engine_(world) {}
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::Add(Collider& c) {
  c.body_ = c.AttachedBody();
  ProxyDesc d;
  d.shape = c.Shape();
  d.layer = c.GetSceneObject().Layer();
  d.isTrigger = c.isTrigger;
  d.hasBody = c.body_ != nullptr;
  d.user = &c;
  const Transform& t = c.GetTransform();
  d.position = t.Position();
  d.rotation = t.Rotation();
  d.scale = t.LossyScale();
  c.proxy_ = world_.Add(d);
  c.layer_ = d.layer;
  c.trigger_ = d.isTrigger;
  c.reportedOutOfRange_ = false;
  ReportRange(c);
  List(colliders_, c);
  // The class's record, not a cast: a door adds thousands of colliders, and the class is final.
  if (!c.isTrigger && &c.Type() == &TypeOf<BoxCollider>()) ++solidBoxVersion_;
}

void PhysicsSystem::Remove(Collider& c) {
  world_.Remove(c.proxy_);
  c.proxy_ = ProxyId();
  Unlist(colliders_, c);
  if (!c.isTrigger && &c.Type() == &TypeOf<BoxCollider>()) ++solidBoxVersion_;
}

void PhysicsSystem::Reserve(size_t colliders, size_t bodies) {
  world_.Reserve(colliders);
  ReserveMore(colliders_, colliders);
  ReserveMore(bodies_, bodies);
}

void PhysicsSystem::ListBody(RigidBody& b) { List(bodies_, b); }
void PhysicsSystem::UnlistBody(RigidBody& b) { Unlist(bodies_, b); }

void PhysicsSystem::ReportRange(Collider& c) { ReportRange(c, world_.OutOfRange(c.proxy_)); }

void PhysicsSystem::ReportRange(Collider& c, bool out) {
  if (out && !c.reportedOutOfRange_)
    Log::Error(
        "Physics: the collider of [{0}] is left out: its pose or size is not finite or "
        "beyond 1e7 m",
        c.GetSceneObject().Name());
  c.reportedOutOfRange_ = out;
}

// The classes a collider can be; fetched once per refresh rather than once per component.
struct PhysicsSystem::ColliderTypes {
  const ComponentType* box = &TypeOf<BoxCollider>();
  const ComponentType* sphere = &TypeOf<SphereCollider>();
  const ComponentType* capsule = &TypeOf<CapsuleCollider>();
};

void PhysicsSystem::RefreshBodies(SceneObject& under) {
  // Only colliders at or below the body can be attached to it, inactive objects included.
  // Called for every body a door spawns, mostly to find colliders that have no proxy yet: the
  // walk tells a collider by its class's record, with no list made and no cast.
  RefreshBodiesBelow(under, ColliderTypes{});
}

void PhysicsSystem::RefreshBodiesBelow(SceneObject& o, const ColliderTypes& types) {
  for (const auto& component : o.Components()) {
    const ComponentType* type = &component->Type();
    if (type != types.capsule && type != types.box && type != types.sphere) continue;
    auto& c = static_cast<Collider&>(*component);
    if (c.proxy_.IsNull()) continue;
    c.body_ = c.AttachedBody();
    world_.SetHasBody(c.proxy_, c.body_ != nullptr);
  }
  for (Transform* child : o.GetTransform().Children())
    RefreshBodiesBelow(child->GetSceneObject(), types);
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
  integrated_ = 0;
  for (RigidBody* b : bodies_) {
    if (b->isKinematic) {
      b->pendingForce_ = Vec3(0.0f);
      continue;
    }
    // At rest: nothing below would change. Velocity is a public field, so this is asked anew
    // each step rather than kept in a list that a plain assignment would not update.
    if (!b->useGravity && b->velocity == Vec3(0.0f) && b->pendingForce_ == Vec3(0.0f)) continue;
    ++integrated_;
    const float m = b->mass > 0 ? b->mass : 1.0f;
    b->velocity += b->pendingForce_ / m * dt;
    b->pendingForce_ = Vec3(0.0f);
    if (b->useGravity) b->velocity += gravity * dt;
    if (b->drag > 0) b->velocity *= std::max(0.0f, 1.0f - b->drag * dt);
    if (b->velocity != Vec3(0.0f)) {
      Transform& t = b->GetTransform();
      const Vec3 next = t.Position() + b->velocity * dt;
      // A velocity or force that is not finite would carry the object off to NaN.
      if (!Finite(next)) {
        if (!b->reportedBadMove_)
          Log::Error("Physics: the body of [{0}] is left in place: its velocity is not finite",
                     b->GetSceneObject().Name());
        b->reportedBadMove_ = true;
        continue;
      }
      b->reportedBadMove_ = false;
      t.SetPosition(next);
    }
  }
}

void PhysicsSystem::SyncColliders() {
  for (Collider* c : colliders_) {
    if (const int layer = c->GetSceneObject().Layer(); layer != c->layer_) {
      c->layer_ = layer;
      world_.SetLayer(c->proxy_, layer);
    }
    if (c->isTrigger != c->trigger_) {
      c->trigger_ = c->isTrigger;
      world_.SetTrigger(c->proxy_, c->isTrigger);
    }
    // The contact world compares the pose with the last one and places the shape only when it
    // differs. Position, rotation and scale need no world matrix, which most objects never build.
    const Transform& t = c->GetTransform();
    PhysicsWorld::PoseChange moved =
        world_.MovePose(c->proxy_, t.Position(), t.Rotation(), t.LossyScale());
    // Shapes edited by code after the collider came live.
    if (moved.shape && !c->ShapeMatches(*moved.shape)) {
      world_.SetShape(c->proxy_, c->Shape());
      moved.placed = true;
      moved.outOfRange = world_.OutOfRange(c->proxy_);
    }
    // Only a change of range has anything to say.
    if (moved.placed && (moved.outOfRange || c->reportedOutOfRange_))
      ReportRange(*c, moved.outOfRange);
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
      for (const auto& comp : body->GetSceneObject().Components())
        receivers.emplace_back(comp.get());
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
