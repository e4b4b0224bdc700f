#include "game/level/role/chaser_group.h"

#include "engine/object_arena.h"

#include "core/util/object_util.h"
#include "engine/capacity.h"
#include "engine/field_visitor.h"
#include "engine/log.h"
#include "engine/navigation.h"
#include "engine/object_arena.h"
#include "engine/physics.h"
#include "engine/project_settings.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/ui_widgets.h"
#include "engine/world.h"
#include "game/effects/label_feedback.h"
#include "game/game_events.h"
#include "game/global/game_manager.h"
#include "game/input/object_follower.h"
#include "game/level/element/element_trigger.h"
#include "game/level/level_scene.h"
#include "game/level/role/chaser_entity.h"
#include "game/ui/ui_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace Orvo::Level::Role {
namespace {

using Kest::Core::ObjectUtil;

// An empty object of `world` named "target" under `parent` at `localPosition`: a member's
// formation slot.
Engine::SceneObject& CreateSlot(Engine::World& world, Engine::Transform* parent,
                                Engine::Vec3 localPosition) {
  // One name for every slot of every crowd.
  static const Engine::SharedText kSlotName("target");
  Engine::SceneObject& slot = world.CreateObject(kSlotName, parent);
  slot.GetTransform().SetLocalPosition(localPosition);
  return slot;
}

}  // namespace

void ChaserGroup::Fields(Engine::FieldVisitor& v) {
  v.Field("bossEntity", bossEntity);
  v.Field("soldierEntityPrefab", soldierEntityPrefab);
  v.Field("countPanel", countPanel);
  v.Field("countText", countText);
}

void ChaserGroup::OnCreate() {
  if (LevelScene* scene = CurrentLevelScene()) scene->RegisterChaserGroup(this);
  BuildLeader();
}

void ChaserGroup::BuildLeader() {
  ChaserEntity* boss = bossEntity.Get();
  if (!boss) {
    Engine::Log::Warning("ChaserGroup->OnCreate: bossEntity is NOT set, the crowd starts empty");
    HideCountUI();
    return;
  }
  if (const Global::LevelInfo* info = CurrentLevelInfo())
    _entities.reserve(static_cast<size_t>(std::max(info->chaserCount, 0)));
  Engine::Transform& t = boss->GetTransform();
  t.SetLocalPosition(Engine::Vec3(0.0f));
  Engine::SceneObject& slot = CreateSlot(*GetWorld(), t.Parent(), t.LocalPosition());
  t.SetParent(nullptr, true);
  boss->Init(this);
  boss->m_target = &slot;
  boss->m_center = &slot;
  _centerTarget = &slot;
  _entities.emplace_back(boss);
  HideCountUI();
  OnEntityChanged(1);
}

void ChaserGroup::OnDestroyed() {
  // The next level's ground is its own.
  if (_narrowedWalkable)
    if (Engine::World* world = GetWorld()) world->Navigation().ResetWalkableBounds();
}

void ChaserGroup::OnFrame() {
  RefreshEntityBounds();
  if (_isFollowing) PlaceFollowTarget();
}

void ChaserGroup::SpawnSoldiers(float spawnInterval, std::function<void()> endAction) {
  auto end = [this, endAction = std::move(endAction)] {
    RefreshEntityBounds();
    if (endAction) endAction();
  };
  const Global::LevelInfo* info = CurrentLevelInfo();
  if (!info) {
    // Nothing to spawn, but the opening still goes on.
    Engine::Log::Warning("ChaserGroup->SpawnSoldiers: NO current level, nothing is spawned");
    end();
    return;
  }
  InitSlots(info->chaserSpacing);
  StartRoutine(SpawnAsync(1, std::max(info->chaserCount - 1, 0), spawnInterval, std::move(end)));
}

Engine::Routine ChaserGroup::SpawnAsync(int32_t startIndex, int32_t count, float spawnInterval,
                                        std::function<void()> endAction) {
  for (int32_t i = 0; i < startIndex + count; ++i) {
    const Engine::Vec3 pos = NextSlotPosition();
    // Point 0, the formation's centre, is where the leader stands.
    if (i < startIndex) continue;
    if (!SpawnSoldier(pos, GetTransform())) break;
    co_await Engine::WaitSeconds{spawnInterval};
  }
  if (endAction) endAction();
}

bool ChaserGroup::SpawnSoldier(Engine::Vec3 pos, Engine::Transform& parent) {
  // Members live as long as the crowd (the dead come back at the next door): laid out one after
  // another, a door of thousands takes no heap block per member and the crowd's passes walk them
  // in order.
  Engine::ObjectArena::Batch batch;
  // Made as a root and placed where it would stand under the crowd's object at its slot.
  ChaserEntity* body = ObjectUtil::Instantiate<ChaserEntity>(soldierEntityPrefab, nullptr,
                                                             ObjectUtil::StayOption::Local);
  if (!body) {
    Engine::Log::Warning(
        "ChaserGroup->SpawnSoldier: soldierEntityPrefab is NOT set, NO chaser is spawned");
    return false;
  }
  Engine::SceneObject& slot = CreateSlot(*GetWorld(), &parent, pos);
  Engine::Transform& t = body->GetTransform();
  t.SetPoseAsChildOf(parent, pos);
  // A slot the crowd's object has carried off the lane (or a rear row beyond the ground's end)
  // must not put the member there: it would fall or stand in a hazard the crowd left behind.
  const Engine::Vec3 at = t.Position();
  const Engine::Vec3 walkable = NearestWalkable(at);
  if (walkable.x != at.x || walkable.z != at.z) t.SetPosition(walkable);
  body->Init(this);
  body->m_target = &slot;
  body->m_center = _centerTarget;
  _entities.emplace_back(body);
  OnEntityChanged(1);
  return true;
}

void ChaserGroup::OnEntityChanged(int32_t change) {
  _aliveEntityCount += change;
  if (_countBatch > 0) {
    _countBatchChanged = true;
    if (_aliveEntityCount > 0) _countBatchLastPositive = _aliveEntityCount;
    // The level hears of the crowd's end with the plate as it would be by then.
    if (_aliveEntityCount <= 0) FlushCountBatch();
  } else {
    ShowCount(_aliveEntityCount);
  }
  _isEntityCountChanged = true;
  if (_aliveEntityCount <= 0)
    if (LevelScene* scene = CurrentLevelScene()) scene->OnChaserGroupDead();
}

void ChaserGroup::FlushCountBatch() {
  if (!_countBatchChanged) return;
  _countBatchChanged = false;
  // A punch kills the one before it with completion, so the last of a run of counts above zero
  // leaves the plate as the whole run would; a count of none then hides it.
  if (_aliveEntityCount <= 0 && _countBatchLastPositive > 0) ShowCount(_countBatchLastPositive);
  _countBatchLastPositive = 0;
  ShowCount(_aliveEntityCount);
}

void ChaserGroup::EndCountBatch() {
  if (--_countBatch == 0) FlushCountBatch();
}

void ChaserGroup::OnEntityDead() { OnEntityChanged(-1); }

void ChaserGroup::OnEntityAlive() { OnEntityChanged(1); }

void ChaserGroup::Count(CountOperator countOperator, int32_t countValue) {
  const int32_t c = _aliveEntityCount;
  const std::optional<int32_t> after = CountAfter(countOperator, c, countValue);
  if (!after) return;
  int32_t n = *after;
  if (n > MAX_CHASER_COUNT) {
    Engine::Log::Warning(
        "ChaserGroup->Count: [{0}] chasers asked for, the crowd is CAPPED at [{1}]", n,
        MAX_CHASER_COUNT);
    n = std::max(c, MAX_CHASER_COUNT);
  }
  if (n > c) {
    AddChasers(n - c);
    Run(false);
  } else if (n < c) {
    SubChasers(c - n);
    const int32_t removed = c - _aliveEntityCount;
    if (removed > 0)
      if (UI_Controller* hud = UI_Controller::Instance())
        hud->ShowDisCountEffect(static_cast<float>(removed));
  }
}

void ChaserGroup::AddChasers(int32_t count) {
  if (count <= 0) return;
  BeginCountBatch();
  AddChasersShownLater(count);
  EndCountBatch();
}

void ChaserGroup::AddChasersShownLater(int32_t count) {
  // The dead come back first, leader first, each at its own slot.
  for (size_t i = 0; i < _entities.size(); ++i) {
    ChaserEntity* member = _entities[i].Get();
    if (!member || member->IsAlive()) continue;
    member->Rebirth();
    if (--count == 0) return;
  }
  // A door may add thousands at once: room for all of them first, so the scene's arrays grow
  // once to the crowd's new size instead of doubling past it.
  if (Engine::World* world = GetWorld()) {
    if (ChaserEntity* prefab = soldierEntityPrefab.Get())
      world->ReserveCopies(prefab->GetSceneObject(), static_cast<size_t>(count),
                           static_cast<size_t>(count));
    GetTransform().ReserveChildren(static_cast<size_t>(count));
    Engine::ReserveMore(_entities, static_cast<size_t>(count));
  }
  // Once the run is on, the lane behind the last hazard the crowd has passed is cut off: a slot
  // in the rows further back would put a new member on that hazard, or walk it through it as
  // the rows come up. Such a member starts at the cut and its slot comes up to it. Before the
  // run, or with no hazard behind the crowd, the whole lane is there.
  _spawnRearZ = _isFollowing ? PassedHazardZ() : -std::numeric_limits<float>::infinity();
  for (; count > 0; --count)
    if (!SpawnSoldier(NextSlotPosition(), GetTransform())) break;
  // Rows that reach back past the cut: their members wait there for their slots to come up
  // rather than walk back to them.
  if (_slots.Folded() && _spawnRearZ > _passedZ) {
    _passedZ = _spawnRearZ;
    // And the crowd's own push does not shove the waiting rows back there either: the ground
    // behind the cut stops being walkable for the rest of the level.
    if (Engine::World* world = GetWorld()) {
      Engine::NavigationSystem& navigation = world->Navigation();
      if (const std::optional<Engine::Box3> ground = navigation.WalkableBounds()) {
        Engine::Vec3 lo = ground->Min();
        const Engine::Vec3 hi = ground->Max();
        if (_passedZ < hi.z) {
          lo.z = std::max(lo.z, _passedZ);
          navigation.SetWalkableBounds(Engine::Box3::FromMinMax(lo, hi));
          _narrowedWalkable = true;
        }
      }
    }
  }
  _spawnRearZ = -std::numeric_limits<float>::infinity();
}

float ChaserGroup::PassedHazardZ() const {
  constexpr float kNone = -std::numeric_limits<float>::infinity();
  Engine::World* world = GetWorld();
  if (!world) return kNone;
  float rear = std::numeric_limits<float>::infinity();
  for (const Engine::Ref<ChaserEntity>& ref : _entities) {
    const ChaserEntity* member = ref.Get();
    if (member && member->IsAlive()) rear = std::min(rear, member->GetTransform().Position().z);
  }
  if (!std::isfinite(rear)) return kNone;
  // What kills a chaser on contact: the pits' layer, and element triggers that hear chasers (dead
  // lines, hammer heads); a door hears only the master.
  const int pitLayer = world->Project().LayerFromName("OutGround");
  float cut = kNone;
  for (Engine::Collider* c : world->Physics().Colliders()) {
    const auto* box = dynamic_cast<const Engine::BoxCollider*>(c);
    if (!box || !box->isTrigger || !box->IsEnabled()) continue;
    const Engine::SceneObject& o = box->GetSceneObject();
    if (!o.IsActiveInHierarchy()) continue;
    const auto* trigger = o.GetComponent<Element::ElementTrigger>();
    if (o.Layer() != pitLayer && !(trigger && trigger->HearsChasers())) continue;
    const Engine::Box3 b = box->WorldBounds();
    // Passed: wholly behind the crowd's rearmost member. A chaser's body reaches a little past
    // its centre, so the cut keeps a margin.
    if (b.Max().z < rear) cut = std::max(cut, b.Max().z + kHazardMargin);
  }
  return std::min(cut, rear);
}

void ChaserGroup::SubChasers(int32_t count) {
  BeginCountBatch();
  // Newest first, the leader last.
  for (size_t i = _entities.size(); i-- > 0 && count > 0;) {
    ChaserEntity* member = _entities[i].Get();
    if (!member || !member->IsAlive() || member->IsDeathReported()) continue;
    member->GoDie();
    --count;
  }
  EndCountBatch();
}

void ChaserGroup::OnTriggerBounds() {
  GameEvents::KillCount kills("end trigger");
  if (m_triggerBoundsCount == 0) {
    // One tenth of the crowd plus one, worked out in single precision as the level was tuned.
    const auto t = static_cast<int32_t>(static_cast<float>(_aliveEntityCount) / 10.0f + 1.0f);
    m_triggerBoundsCount = std::max(10, t);
  }
  SubChasers(m_triggerBoundsCount);
}

void ChaserGroup::Idle() {
  for (const Engine::Ref<ChaserEntity>& ref : _entities) {
    ChaserEntity* member = ref.Get();
    if (!member || !member->IsAlive()) continue;
    member->PlayIdleAnim();
    member->DisablePhysics();
  }
}

void ChaserGroup::Run(bool forward) {
  for (const Engine::Ref<ChaserEntity>& ref : _entities) {
    ChaserEntity* member = ref.Get();
    if (!member || !member->IsAlive()) continue;
    member->PlayRunAnim();
    if (forward) member->EnablePhysics();
  }
}

std::vector<Engine::SceneObject*> ChaserGroup::GetAllAliveEntities() const {
  std::vector<Engine::SceneObject*> alive;
  alive.reserve(static_cast<size_t>(std::max(_aliveEntityCount, 0)));
  for (const Engine::Ref<ChaserEntity>& ref : _entities) {
    ChaserEntity* member = ref.Get();
    if (member && member->IsAlive()) alive.push_back(&member->GetSceneObject());
  }
  return alive;
}

void ChaserGroup::FollowStart(Engine::Transform& masterTrans) {
  _masterTrans = &masterTrans;
  if (!_followTarget) {
    auto* target = ObjectUtil::InstantiateOrCreate<Engine::Transform>(
        "", nullptr, ObjectUtil::StayOption::Local);
    _followTarget = target;
    if (target) target->GetSceneObject().SetName("ChaserFollowTarget");
  }
  // A run started again after FollowEnd brings the crowd back, on agents from where it stands.
  if (_followTarget) _followTarget->GetSceneObject().SetActive(true);
  if (!_isFollowing) SetMemberAgents(true);
  PlaceFollowTarget();
  _follower = ObjectUtil::GetOrAddComponent<ObjectFollower>(GetSceneObject());
  if (_follower && _followTarget) {
    _follower->SetEnabled(true);
    _follower->StartFollow(*_followTarget);
  }
  _isFollowing = true;
}

void ChaserGroup::FollowEnd() {
  if (!_isFollowing) return;
  _isFollowing = false;
  if (_followTarget) _followTarget->GetSceneObject().SetActive(false);
  if (_follower) _follower->SetEnabled(false);
  // The agents let go of the members: an agent keeps its last destination and writes its own
  // position back each frame, so it would pull a member that a finale moves back to the lane.
  SetMemberAgents(false);
}

void ChaserGroup::SetMemberAgents(bool on) {
  for (const Engine::Ref<ChaserEntity>& ref : _entities) {
    ChaserEntity* member = ref.Get();
    if (!member || !member->IsAlive()) continue;
    if (Engine::NavAgent* agent = member->m_navMeshAgent.Get()) agent->SetEnabled(on);
  }
}

Engine::Transform* ChaserGroup::FollowTarget() const { return _followTarget.Get(); }

void ChaserGroup::PlaceFollowTarget() {
  const Global::LevelInfo* info = CurrentLevelInfo();
  Engine::Transform* target = _followTarget.Get();
  Engine::Transform* master = _masterTrans.Get();
  if (!info || !target || !master) return;
  const float w = info->groundWidth;
  const Engine::Vec3 m = master->Position();
  const float lo = -0.5f * w - _entityBounds.Min().x;
  const float hi = 0.5f * w - _entityBounds.Max().x;
  // A crowd wider than the lane leaves no x that keeps it inside: centre it rather than jump
  // between the two ends.
  const float x = lo <= hi ? Engine::Clamp(m.x, lo, hi) : 0.5f * (lo + hi);
  target->SetPosition(Engine::Vec3(x, target->Position().y, m.z));
}

void ChaserGroup::RefreshEntityBounds() {
  if (!_isEntityCountChanged) return;
  Engine::Box3 box(Engine::Vec3(0.0f), Engine::Vec3(0.0f));
  for (const Engine::Ref<ChaserEntity>& ref : _entities) {
    ChaserEntity* member = ref.Get();
    if (!member || !member->IsAlive()) {
      // Stays flagged: the whole refresh runs again next frame.
      _entityBounds = box;
      return;
    }
    box.Encapsulate(member->GetTransform().LocalPosition());
  }
  _entityBounds = box;
  _isEntityCountChanged = false;
}

void ChaserGroup::ShowCount(int32_t count) {
  if (count <= 0) {
    if (countPanel) countPanel->SetActive(false);
    return;
  }
  if (countText) {
    // The plate punches when its number changes, so a player sees every change of the crowd.
    std::string shown = std::to_string(count);
    if (countPanel && countText->text != shown) Effects::PunchScale(countPanel->GetTransform());
    countText->text = std::move(shown);
  }
  if (countPanel && !countPanel->IsActiveSelf() && !_hideUI) countPanel->SetActive(true);
}

void ChaserGroup::ShowCountUI() {
  _hideUI = false;
  ShowCount(_aliveEntityCount);
}

void ChaserGroup::HideCountUI() {
  _hideUI = true;
  if (countPanel) countPanel->SetActive(false);
}

void ChaserGroup::RecalculatePosition() {
  for (size_t i = _entities.size(); i-- > 0;) {
    ChaserEntity* member = _entities[i].Get();
    if (member && member->IsAlive()) member->ChangeTargetPosition(NextSlotPosition());
  }
}

void ChaserGroup::InitSlots(float spacing) {
  _formation->Init(spacing);
  _slots.Init(spacing);
}

float ChaserGroup::LaneHalfWidth() const {
  const Global::LevelInfo* info = CurrentLevelInfo();
  if (!info || !std::isfinite(info->groundWidth) || info->groundWidth < 0.0f)
    return std::numeric_limits<float>::infinity();
  return 0.5f * info->groundWidth;
}

Engine::Vec3 ChaserGroup::NextSlotPosition() { return _slots.Next(*_formation, LaneHalfWidth()); }

Engine::Vec3 ChaserGroup::NearestWalkable(Engine::Vec3 world) {
  const float half = LaneHalfWidth();
  if (std::isfinite(half)) world.x = Engine::Clamp(world.x, -half, half);
  world.z = std::max(world.z, _spawnRearZ);
  if (Engine::World* w = GetWorld()) {
    if (const std::optional<Engine::Box3> bounds = w->Navigation().WalkableBounds()) {
      const Engine::Vec3 lo = bounds->Min();
      const Engine::Vec3 hi = bounds->Max();
      world.x = Engine::Clamp(world.x, lo.x, hi.x);
      world.z = Engine::Clamp(world.z, lo.z, hi.z);
    }
  }
  return world;
}

}  // namespace Orvo::Level::Role
