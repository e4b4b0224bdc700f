// Navigation agents that steer straight to their destination within the walkable bounds.
//   1. object: NavAgent (speed, acceleration, stoppingDistance, radius) from level data.
//   2. agent.SetDestination(slot);   // every frame if the slot moves
//   3. agent.SetEnabled(false);      // stops steering; the transform stays where it is
// The walkable bounds are the union of the solid box colliders on the layer named
// "LevelGround" (x-z only), worked out again whenever a solid box comes or goes.
// Agents' state sits in one compact array, so thousands stay cheap.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

#include <optional>
#include <vector>

namespace Engine {

class World;
class Transform;

class NavAgent final : public Component {
 public:
  float speed = 3.5f;             // m/s, >= 0
  float acceleration = 8.0f;      // m/s², > 0
  float stoppingDistance = 0.0f;  // m, >= 0; the agent stops this close to its destination
  float radius = 0.5f;            // m, >= 0; kept inside the walkable bounds

  void SetDestination(Vec3 destination);
  Vec3 Destination() const;
  bool HasDestination() const;
  Vec3 Velocity() const;
  // Distance left to the destination, 0 without one.
  float RemainingDistance() const;

  void Fields(FieldVisitor& v) override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class NavigationSystem;
  size_t slot_ = SIZE_MAX;
  Vec3 destination_{0.0f};
  bool hasDestination_ = false;
  Vec3 velocity_{0.0f};
};

class NavigationSystem {
 public:
  explicit NavigationSystem(World& world);
  // Moves every enabled agent one frame towards its destination.
  void Update(float deltaTime);

  // The x-z area agents stay in; none means unbounded.
  std::optional<Box3> WalkableBounds();
  void SetWalkableBounds(std::optional<Box3> bounds);
  int AgentCount() const { return static_cast<int>(agents_.size()); }

 private:
  friend class NavAgent;
  // Hot per-agent data, apart from the components.
  struct Agent {
    NavAgent* agent;
    Transform* transform;
  };
  void Add(NavAgent& a);
  void Remove(NavAgent& a);

  World& world_;
  std::vector<Agent> agents_;
  std::optional<Box3> bounds_;
  bool boundsSet_ = false;  // given by code; otherwise worked out from the ground
  int groundSeen_ = -1;     // the physics' solid-box version the bounds were worked out for
};

void RegisterNavigationComponents();

}  // namespace Engine
