// Trigger contacts of boxes, spheres and capsules: which (trigger, other) pairs began to overlap.
// How it is used:
//   1. `Add(desc)` once per collider, keeping the ProxyId; `Remove(id)` when the collider goes.
//   2. `SetPose(id, position, rotation, scale)` whenever the collider's object may have moved; an
//      unchanged pose costs a comparison, and a proxy that did not change looks up only the
//      triggers that did.
//   3. `Step()` once per physics step.
//   4. After the step, deliver each pair of `Entries()` to both sides.
// Knows nothing of scene objects: a proxy is a shape, a pose, a few flags and a user pointer.
#pragma once

#include "engine/math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

// A collider's shape in the local space of its object.
struct ShapeDesc {
  enum class Kind : uint8_t { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  Vec3 center{0.0f};    // m
  Vec3 size{1.0f};      // m, >= 0 each; box edge lengths
  float radius = 0.5f;  // m, >= 0; sphere and capsule
  float height = 2.0f;  // m, >= 0; capsule length along its axis, both caps included
  int direction = 1;    // capsule axis: 0 x, 1 y, 2 z
};

struct ProxyDesc {
  ShapeDesc shape;
  int layer = 0;  // 0..31
  bool isTrigger = false;
  bool hasBody = false;  // a rigid body on this collider's side; a pair needs one on either side
  bool enabled = true;
  void* user = nullptr;  // handed back in ContactPair, never read
  // Where it is placed first: a collider enabled at its object's pose is placed once.
  Vec3 position{0.0f};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1.0f};
};

// Handle to a proxy. The generation makes a handle stale once its proxy is removed, even after
// the slot is reused.
struct ProxyId {
  uint32_t index = UINT32_MAX;
  uint32_t generation = 0;
  bool IsNull() const { return index == UINT32_MAX; }
  friend auto operator<=>(const ProxyId&, const ProxyId&) = default;
};

// One trigger entry found by a step.
struct ContactPair {
  ProxyId trigger;  // of two triggers, the one with the lower id
  ProxyId other;
  void* triggerUser = nullptr;
  void* otherUser = nullptr;
};

struct PhysicsWorldSettings {
  float touchTolerance = 1e-4f;  // m, >= 0; shapes at most this far apart count as touching
  int maxSweepSamples = 64;      // >= 2; poses tested along one pair's path in one step, at most
  float cellSize = 0.0f;         // m, >= 0; broadphase cell edge, 0 picks it from trigger sizes
};

// What the last step did, for benchmarks and tests of the broadphase.
struct PhysicsStepStats {
  int placed = 0;        // shapes placed anew since the step before (pose or shape changed)
  int moving = 0;        // enabled proxies that moved or changed since the step before
  int queried = 0;       // enabled proxies looked up: the moving ones in the grid of all triggers,
                         // the resting ones in that of the triggers that moved
  int layerSkipped = 0;  // of those, the ones whose layer meets no trigger there: grid untouched
  int candidates = 0;    // pairs that passed the filters and whose swept bounds met
  int shapeTests = 0;    // narrow-phase tests, poses along paths included
  float cellSize = 0;    // m, cell edge used
  int oversize = 0;      // triggers too large for the grid, tested against every proxy
  int outOfRange = 0;    // proxies left out because their pose or size is not finite or too large
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(const PhysicsWorldSettings& settings = {});
  ~PhysicsWorld();
  PhysicsWorld(PhysicsWorld&&) noexcept;
  PhysicsWorld& operator=(PhysicsWorld&&) noexcept;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // A new proxy at the pose its description gives (by default the origin, no rotation, unit
  // scale) until SetPose.
  ProxyId Add(const ProxyDesc& desc);
  // Room for `count` more proxies, for a batch of known size.
  void Reserve(size_t count);
  // Drops the proxy and its overlaps without entries. A stale or null id is ignored, as it is by
  // every setter below.
  void Remove(ProxyId id);
  bool IsValid(ProxyId id) const;
  int Count() const;

  // World pose of the collider's object. `teleport` skips the sweep from the previous step's pose.
  // Returns whether the shape was placed anew, which an unchanged pose is not.
  bool SetPose(ProxyId id, Vec3 position, Quat rotation, Vec3 scale = Vec3(1.0f),
               bool teleport = false);
  // SetPose as a collider's step hands it over, with what the caller would look up next: one
  // look-up of the proxy instead of three. A stale id gives {false, false, nullptr}.
  struct PoseChange {
    bool placed = false;               // as SetPose returns
    bool outOfRange = false;           // as OutOfRange, after the move
    const ShapeDesc* shape = nullptr;  // as Shape
  };
  PoseChange MovePose(ProxyId id, Vec3 position, Quat rotation, Vec3 scale);
  // Disabling drops the proxy's overlaps, so enabling it inside a volume gives a new entry.
  void SetEnabled(ProxyId id, bool enabled);
  void SetLayer(ProxyId id, int layer);  // 0..31
  void SetTrigger(ProxyId id, bool isTrigger);
  void SetHasBody(ProxyId id, bool hasBody);
  void SetShape(ProxyId id, const ShapeDesc& shape);
  // The shape as last given by Add or SetShape; nullptr for a stale id.
  const ShapeDesc* Shape(ProxyId id) const;

  // Whether proxies on layers a and b (0..31) can make pairs; symmetric, all true at first.
  void SetLayerCollision(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;

  // Finds the pairs that began to overlap since the last step. A proxy's path is swept from its
  // position at the last step to its current one, with its current orientation and size.
  void Step();
  // The entries of the last step, sorted by trigger then other id. Unchanged until the next Step,
  // whatever is added, removed or changed meanwhile.
  const std::vector<ContactPair>& Entries() const;
  const PhysicsStepStats& LastStepStats() const;

  // Whether the two shapes overlap (touching counts) at their current poses, whatever their flags.
  bool Overlaps(ProxyId a, ProxyId b) const;
  // Whether the proxy is left out of the broadphase (it makes no pairs, and its overlaps are
  // dropped) because its pose or size is not finite or reaches beyond 1e7 m on an axis. It
  // comes back, without a sweep, once a pose or shape brings it within range.
  bool OutOfRange(ProxyId id) const;
  // Axis-aligned bounds of the shape at its current pose; empty for a stale id.
  Box3 WorldBounds(ProxyId id) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
