// Rigid bodies, colliders and the physics step that finds trigger contacts.
//   1. body object: RigidBody (isKinematic, useGravity) + CapsuleCollider; volume: BoxCollider
//      with isTrigger.
//   2. Each fixed step: OnPhysicsStep moments, body integration, then OnTriggerContact(other)
//      on both sides of every pair that began to overlap.
//   3. body.AddForce(impulse, ForceMode::Impulse);  collider.SetEnabled(false) ends its contacts.
// Contacts are found by PhysicsWorld, which sweeps moving colliders so nothing tunnels. A body at
// rest (kinematic, or no velocity, force or gravity) and a collider that did not move cost a
// few comparisons per step. A collider whose pose or size is not finite or too large is left out
// with one error naming its object.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/physics_world.h"

#include <vector>

namespace Engine {

class World;
class RigidBody;
class SceneObject;

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

class RigidBody final : public Component {
 public:
  bool isKinematic = false;  // moved by code only; integration skips it
  bool useGravity = false;

 private:
  // Beside the flags above, in their word: every crowd member has a body.
  bool reportedBadMove_ = false;

 public:
  float mass = 1.0f;    // kg, > 0
  float drag = 0.0f;    // 1/s, >= 0; velocity lost per second
  Vec3 velocity{0.0f};  // m/s

  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);

  void Fields(FieldVisitor& v) override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class PhysicsSystem;
  Vec3 pendingForce_{0.0f};      // N, applied over the next step
  uint32_t index_ = UINT32_MAX;  // in PhysicsSystem::bodies_
};

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center{0.0f};  // m, in the object's local space

  // The rigid body on this object or above it, or nullptr.
  RigidBody* AttachedBody() const;

  void Fields(FieldVisitor& v) override;
  void OnEnabled() override;
  void OnDisabled() override;

 protected:
  virtual ShapeDesc Shape() const = 0;
  // Whether Shape() would give `placed`; cheaper than building it, as it is asked every step.
  virtual bool ShapeMatches(const ShapeDesc& placed) const = 0;

 private:
  friend class PhysicsSystem;
  // What the contact world was last told, so an unchanged collider costs comparisons only. The
  // shape last handed over stays with the contact world, which is asked for it: one copy per
  // collider instead of two. In this order the fields leave no holes, and the shape fields of
  // the classes below fill the last word: a crowd has a collider per member.
  bool trigger_ = false;
  bool reportedOutOfRange_ = false;
  int layer_ = 0;
  RigidBody* body_ = nullptr;
  uint32_t index_ = UINT32_MAX;  // in PhysicsSystem::colliders_
  ProxyId proxy_;
  // Only the shapes the contact world knows are colliders, so a collider is told by its class's
  // record alone, without a cast (a body's refresh asks it of every component below the body).
  Collider() = default;
  friend class BoxCollider;
  friend class SphereCollider;
  friend class CapsuleCollider;
};

class BoxCollider final : public Collider {
 public:
  Vec3 size{1.0f};  // m
  // The axis-aligned box around it as it stands now.
  Box3 WorldBounds() const;
  void Fields(FieldVisitor& v) override;

 protected:
  ShapeDesc Shape() const override;
  bool ShapeMatches(const ShapeDesc& placed) const override;
};

class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;  // m
  void Fields(FieldVisitor& v) override;

 protected:
  ShapeDesc Shape() const override;
  bool ShapeMatches(const ShapeDesc& placed) const override;
};

class CapsuleCollider final : public Collider {
 public:
  float radius = 0.5f;  // m
  float height = 2.0f;  // m, caps included
  int direction = 1;    // axis: 0 x, 1 y, 2 z
  void Fields(FieldVisitor& v) override;

 protected:
  ShapeDesc Shape() const override;
  bool ShapeMatches(const ShapeDesc& placed) const override;
};

class PhysicsSystem {
 public:
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem();

  // One fixed step: integrate bodies, find entries, deliver them.
  void Step(float fixedDeltaTime);
  Vec3 gravity{0.0f, -9.81f, 0.0f};  // m/s²

  PhysicsWorld& Contacts() { return world_; }
  // Room for a batch of known size: `colliders` more colliders and `bodies` more bodies.
  void Reserve(size_t colliders, size_t bodies);
  const std::vector<Collider*>& Colliders() const { return colliders_; }
  // Changes whenever a solid box comes or goes, so users of the level's ground know to look again.
  int SolidBoxVersion() const { return solidBoxVersion_; }
  // Bodies the last step integrated; resting and kinematic ones are left out.
  int IntegratedLastStep() const { return integrated_; }

 private:
  friend class Collider;
  friend class RigidBody;
  void Add(Collider& c);
  void Remove(Collider& c);
  void Integrate(float dt);
  void SyncColliders();
  void Deliver();
  void RefreshBodies(SceneObject& under);
  struct ColliderTypes;
  void RefreshBodiesBelow(SceneObject& o, const ColliderTypes& types);
  template <class T>
  static void List(std::vector<T*>& list, T& item);
  template <class T>
  static void Unlist(std::vector<T*>& list, T& item);
  void ListBody(RigidBody& b);
  void UnlistBody(RigidBody& b);
  // Logs once when the collider's proxy goes out of range; again only after it came back.
  void ReportRange(Collider& c);
  void ReportRange(Collider& c, bool outOfRange);

  World& engine_;
  PhysicsWorld world_;
  std::vector<Collider*> colliders_;
  std::vector<RigidBody*> bodies_;
  int solidBoxVersion_ = 0;
  int integrated_ = 0;
  bool layersLoaded_ = false;
};

void RegisterPhysicsComponents();

}  // namespace Engine
