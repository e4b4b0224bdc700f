// Navigation agents that steer straight to their destination within the walkable bounds and
// keep apart from each other.
//   1. object: NavAgent (speed, acceleration, stoppingDistance, radius) from level data.
//   2. agent.SetDestination(slot);   // or, for thousands each frame,
//      world.Navigation().SetDestination(agent.Handle(), slot);
//   3. agent.SetEnabled(false);      // stops steering; the transform stays where it is
//   4. the world calls NavigationSystem::Update once a frame: steer, separate, write back.
// The walkable bounds are the union of the solid box colliders on the project's walkable layer
// (ProjectSettings::walkableLayer; x-z only), worked out again whenever a solid box comes or goes.
// The component is a thin handle: the system keeps every enabled agent's state in one packed
// array, so thousands stay cheap.
#pragma once

#include "engine/component.h"
#include "engine/id_pool.h"
#include "engine/math.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace Engine {

class World;
class Transform;
class NavigationSystem;

// An enabled agent in its system. A stale handle (its agent disabled or destroyed) is refused
// by the generation check, even after the id was handed out again. 8 bytes.
struct NavAgentHandle {
  uint32_t id = UINT32_MAX;
  uint32_t generation = 0;
};

class NavAgent final : public Component {
 public:
  // Settings, read from level data and copied with templates; an enabled agent takes changes
  // at its next SetDestination or ApplySettings.
  float speed = 3.5f;             // m/s, >= 0
  float acceleration = 8.0f;      // m/s², > 0
  float stoppingDistance = 0.0f;  // m, >= 0; the agent stops this close to its destination
  float radius = 0.5f;            // m, >= 0; kept inside the walkable bounds and apart from others

  void SetDestination(Vec3 destination);
  Vec3 Destination() const;
  bool HasDestination() const;
  Vec3 Velocity() const;
  // Distance left to the destination, 0 without one.
  float RemainingDistance() const;
  void ApplySettings();
  // Empty while the agent is disabled.
  NavAgentHandle Handle() const { return handle_; }

  void Fields(FieldVisitor& v) override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class NavigationSystem;
  NavigationSystem* system_ = nullptr;  // set while enabled
  NavAgentHandle handle_;
  // Kept while the agent is out of the system.
  Vec3 destination_{0.0f};
  bool hasDestination_ = false;
  bool reportedOutOfRange_ = false;  // left out of the separation grid, and told so
};

struct NavigationSettings {
  bool separation = true;
  // m, >= 0: pairs closer than this are pushed apart; 0 takes the sum of the two radii.
  float separationDistance = 0.0f;
  // Pushes per close pair and frame, >= 1. One keeps a jammed crowd cheapest and already lets
  // no pair stay too close for long; more (over pairs collected within a wider skin) settle
  // a dense crowd in fewer frames at a cost that grows with the jam.
  int separationPasses = 1;
};

class NavigationSystem {
 public:
  explicit NavigationSystem(World& world);
  // Moves every enabled agent one frame towards its destination, then pushes apart pairs that
  // are too close, then writes the positions to the transforms.
  void Update(float deltaTime);

  // The x-z area agents stay in; none means unbounded.
  std::optional<Box3> WalkableBounds();
  void SetWalkableBounds(std::optional<Box3> bounds);
  // Back to the bounds of the ground boxes, worked out afresh.
  void ResetWalkableBounds();
  const NavigationSettings& Settings() const { return settings_; }
  void SetSettings(const NavigationSettings& settings) { settings_ = settings; }
  int AgentCount() const { return static_cast<int>(agents_.size()); }
  // Room for `count` more enabled agents, for a batch of known size.
  void Reserve(size_t count);

  bool IsValid(NavAgentHandle h) const { return ids_.IsValid(h.id, h.generation); }
  // By handle, for per-frame steering of many agents; a stale handle is ignored.
  void SetDestination(NavAgentHandle h, Vec3 destination) {
    if (!IsValid(h)) return;
    Agent& a = agents_[dense_[h.id]];
    a.destination = destination;
    a.hasDestination = 1;
  }
  // Empty for a stale handle.
  std::optional<Vec3> Destination(NavAgentHandle h) const;
  std::optional<Vec3> Position(NavAgentHandle h) const;
  std::optional<Vec3> Velocity(NavAgentHandle h) const;

 private:
  friend class NavAgent;
  // Hot state of one enabled agent, steered in one flat pass. 56 bytes.
  struct Agent {
    Vec3 position;
    Vec3 velocity;
    Vec3 destination;
    float speed;
    float acceleration;
    float stoppingDistance;
    float radius;
    uint32_t hasDestination;
  };
  // Cold side, parallel to agents_. 24 bytes.
  struct Link {
    NavAgent* agent;
    Transform* transform;
    uint32_t id;
  };
  NavAgentHandle Add(NavAgent& a);
  void Remove(NavAgentHandle h);
  void Push(NavAgentHandle h, const NavAgent& a);
  const Agent* Find(NavAgentHandle h) const {
    return IsValid(h) ? &agents_[dense_[h.id]] : nullptr;
  }

  void Steer(float dt, const std::optional<Box3>& bounds);
  // The velocity an agent takes this frame; four at once where the processor allows it.
  static void TurnOne(Agent& a, float dt);
  static void TurnFour(Agent* a, float dt);
  void Separate(float dt, const std::optional<Box3>& bounds);
  void BuildGrid(float cell);
  // Whether agent i may go in the grid; one that may not is told of once, until it is back.
  bool InGrid(size_t i);
  // Pairs closer than skin x their separation distance, into pairs_.
  void FindClosePairs(float skin);
  // The search itself, with the pair's squared reach worked out by `reach2(a, b)`.
  template <class Reach2>
  void FindClosePairs(Reach2 reach2);
  // False when no pair was close enough to push.
  bool RelaxPairs(const std::optional<Box3>& bounds);
  void WriteBack();

  World& world_;
  NavigationSettings settings_;
  std::vector<Agent> agents_;
  std::vector<Link> links_;
  IdPool ids_;                   // hands out the handles' ids and generations
  std::vector<uint32_t> dense_;  // per id: where its agent sits in the packed arrays
  std::optional<Box3> bounds_;
  bool boundsSet_ = false;  // given by code; otherwise worked out from the ground
  int groundSeen_ = -1;     // the physics' solid-box version the bounds were worked out for

  // Separation scratch, kept between frames so a steady crowd allocates nothing.
  struct GridEntry {
    float x, z;
    float radius;
    uint32_t agent;       // index into agents_
    int32_t cx, cz;       // column and row of its cell
  };                      // 24 bytes
  int32_t gridCols_ = 0;  // along x
  int32_t gridRows_ = 0;  // along z
  std::vector<uint32_t> cellStart_;
  struct CellOf {
    int32_t cx, cz;
  };
  std::vector<CellOf> cellOf_;  // per agent, between the two passes of the sort
  std::vector<GridEntry> sorted_;
  // The close pairs, into sorted_, in runs of entries: an entry `k` of sorted_ (with the top
  // bit set) starts the runs of its pairs, and each run after it (from << 5 | length - 1) pairs
  // k with `length` entries from `from` on. Agents heaped on one spot (a door's members that
  // the lane has no room for) are close to all the others there; each of them then costs a run,
  // not a pair apiece. 4 bytes a run: a crowd of ten thousand keeps about a hundred thousand.
  std::vector<uint32_t> pairs_;
  std::vector<Vec2> steered_;  // x-z after steering, before the pushes
};

void RegisterNavigationComponents();

}  // namespace Engine
