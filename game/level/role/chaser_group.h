// The crowd's controller: builds it from the leader and a template at hexagon points, counts the
// living members and shows the count, applies the doors' arithmetic, kills batches at end
// triggers, and keeps a follow target level with the master for the follower to chase.
// A formation wider than the lane folds into it: the hexagon keeps the rings that fit, and the
// rest of the crowd lines up behind it in rows as wide as the lane, at the same spacing.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "game/level/role/floor_splats.h"
#include "game/level/role/lane_slots.h"
#include "game/level/role/role_contracts.h"
#include "game/role/hexagon_constructor.h"

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace Engine {
class SceneObject;
class Transform;
class Text;
}  // namespace Engine

namespace Orvo {
class ObjectFollower;
}

namespace Orvo::Level::Role {

class ChaserEntity;

class ChaserGroup : public Engine::Component, public IChaserGroup {
 public:
  static constexpr int kExecutionOrder = -50;
  // Living members a door may grow the crowd to; a saturated door must not spawn billions.
  static constexpr int32_t MAX_CHASER_COUNT = 100000;
  // m kept clear in front of a passed hazard: more than a chaser's radius.
  static constexpr float kHazardMargin = 0.5f;

  Engine::Ref<ChaserEntity> bossEntity;
  Engine::Ref<ChaserEntity> soldierEntityPrefab;
  Engine::Ref<Engine::SceneObject> countPanel;
  Engine::Ref<Engine::Text> countText;

  void OnEntityDead() override;
  void OnEntityAlive() override;
  void Count(CountOperator countOperator, int32_t countValue) override;
  void FollowStart(Engine::Transform& masterTrans) override;
  void FollowEnd() override;

  void SpawnSoldiers(float spawnInterval, std::function<void()> endAction);
  void OnTriggerBounds();
  void Idle();
  void Run(bool forward);
  // The scene objects of the living members, in member order.
  std::vector<Engine::SceneObject*> GetAllAliveEntities() const;
  void ShowCountUI();
  void HideCountUI();
  void RecalculatePosition();
  // The next member's slot in the group's space: the formation's next point while the
  // formation's rings fit the lane, a place in the rows behind it from the first ring that does
  // not. Init restarts both.
  Engine::Vec3 NextSlotPosition();

  int32_t AliveCount() const { return _aliveEntityCount; }
  const std::vector<Engine::Ref<ChaserEntity>>& Entities() const { return _entities; }
  Engine::Transform* FollowTarget() const;
  bool IsFollowing() const { return _isFollowing; }
  const Engine::Box3& EntityBounds() const { return _entityBounds; }
  // The lane behind this z is what the crowd has passed: when a door on the run folds new members
  // into rows reaching back past the crowd, they are steered no further back than its rear then.
  float PassedZ() const { return _passedZ; }
  // The floor splats the members leave when they die.
  FloorSplats& Splats() { return _splats; }

  void Fields(Engine::FieldVisitor& v) override;
  void OnCreate() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  void BuildLeader();
  Engine::Routine SpawnAsync(int32_t startIndex, int32_t count, float spawnInterval,
                             std::function<void()> endAction);
  // False when there is no template to copy.
  bool SpawnSoldier(Engine::Vec3 pos, Engine::Transform& parent);
  void OnEntityChanged(int32_t change);
  void AddChasers(int32_t count);
  void AddChasersShownLater(int32_t count);
  void SubChasers(int32_t count);
  void RefreshEntityBounds();
  // Switches the living members' navigation agents on or off.
  void SetMemberAgents(bool on);
  void PlaceFollowTarget();
  void ShowCount(int32_t count);
  // A door's many members shown on the count plate once, when the batch ends: the plate shows
  // and punches to the last count as it would after a change per member, without a punch (and
  // a walk of the running tweens) for each of them.
  void BeginCountBatch() { ++_countBatch; }
  void EndCountBatch();
  // What the plate would have shown of a batch so far: its last count above zero, then the
  // count now.
  void FlushCountBatch();
  void InitSlots(float spacing);
  // The z behind which the lane holds only hazards the crowd has passed (their front edge plus a
  // margin, never ahead of the crowd's rear); minus infinity when none is behind it.
  float PassedHazardZ() const;
  // Half the lane's width; infinite without a level or with a width that is no width.
  float LaneHalfWidth() const;
  // Where a member first stands: `world` moved to the nearest point of the walkable lane, and
  // during a door no further back than the crowd.
  Engine::Vec3 NearestWalkable(Engine::Vec3 world);

  // The leader's slot, the formation's centre marker every member is given.
  Engine::Ref<Engine::SceneObject> _centerTarget;
  std::vector<Engine::Ref<ChaserEntity>> _entities;
  int32_t _aliveEntityCount = 0;
  bool _isEntityCountChanged = false;
  Engine::Box3 _entityBounds;
  int32_t m_triggerBoundsCount = 0;
  std::unique_ptr<Orvo::Role::IFormationConstructor> _formation =
      std::make_unique<Orvo::Role::HexagonConstructor>();
  LaneSlots _slots;
  // While a door adds members: the crowd's rearmost z, the furthest back a new member starts.
  float _spawnRearZ = -std::numeric_limits<float>::infinity();
  float _passedZ = -std::numeric_limits<float>::infinity();
  bool _narrowedWalkable = false;
  Engine::Ref<ObjectFollower> _follower;
  Engine::Ref<Engine::Transform> _followTarget;
  Engine::Ref<Engine::Transform> _masterTrans;
  bool _isFollowing = false;
  bool _hideUI = false;
  int32_t _countBatch = 0;          // depth of nested batches
  bool _countBatchChanged = false;  // a change in the batch not shown yet
  int32_t _countBatchLastPositive = 0;
  FloorSplats _splats;
};

}  // namespace Orvo::Level::Role
