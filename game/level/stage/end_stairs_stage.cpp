/*
 * Runs the closing walk up the stairs. PlayStart prepares the living chasers and starts a routine
 * that gives out places a frame later, chasers first and the master after them, then waits until
 * no living chaser is still walking. Handing out a place also records the role as a member of a
 * pyramid, and the two direction methods read that membership to tell a role's own pyramid from
 * those it must pass. m_isSuccess is settled before the wait and read after it to choose between
 * win and fail.
 */
#include "game/level/stage/end_stairs_stage.h"

#include "engine/field_visitor.h"
#include "engine/log.h"
#include "engine/navigation.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "game/game_events.h"
#include "game/global/game_manager.h"
#include "game/level/level_scene.h"
#include "game/level/role/chaser_entity.h"
#include "game/level/role/chaser_group.h"
#include "game/level/role/master.h"
#include "game/level/stage/six_pyramid_constructor.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using Engine::SceneObject;
using Engine::Vec3;
using Orvo::Level::Role::ChaserEntity;
using Orvo::Level::Role::ChaserGroup;

// Looked up anew on each call; null when no level scene is current, so callers test the result.
ChaserGroup* Group() {
  Orvo::Level::LevelScene* scene = Orvo::CurrentLevelScene();
  return scene ? scene->ChaserGroup() : nullptr;
}

// Straight at the place: full unit speed until within a unit, then the raw offset.
Vec3 TowardsPlace(Vec3 from, Vec3 target) {
  // An offset of (3, 0, 4) has length 5 and gives (0.6, 0, 0.8); one of length 0.4 is returned as
  // it is, so the step shrinks near the place. A zero offset is never normalized, which would
  // divide by zero.
  const Vec3 v = target - from;
  return Engine::Length(v) > 1.0f ? Engine::Normalized(v) : v;
}

// Where the master heads when no pyramid is left for it: the finish, or without one the last
// pyramid's place, so that it still walks up the stairs.
Vec3 FinishPlace(const EndStairsStage& stage, const SceneObject& master) {
  if (const SceneObject* finish = stage.m_finish.Get()) return finish->GetTransform().Position();
  const SixPyramidConstructor* last = nullptr;
  // Overwritten at each filled reference, so empty ones at the end of the list do not hide an
  // earlier pyramid.
  for (const auto& ref : stage.m_sixPyramidConstrucors)
    if (const SixPyramidConstructor* p = ref.Get()) last = p;
  Engine::Log::Warning(
      "EndStairsStage->PlayOnStairs: [{0}] has NO m_finish; the master heads for {1}",
      stage.GetSceneObject().Name(),
      last ? "the last pyramid's place" : "where it stands, as there is NO pyramid either");
  return last ? last->GetTransform().Position() : master.GetTransform().Position();
}

// Without a master the routine ends before any place is given out, and neither Win nor Fail is
// called. Without a group the crowd is simply empty and the master is still placed.
Engine::Routine PlayOnStairs(EndStairsStage* stage) {
  co_await Engine::NextFrame{};
  Orvo::Level::LevelScene* scene = Orvo::CurrentLevelScene();
  Orvo::Level::Role::Master* master = scene ? scene->Master() : nullptr;
  ChaserGroup* group = scene ? scene->ChaserGroup() : nullptr;
  if (!master) co_return;
  std::vector<SceneObject*> chasers;
  if (group) chasers = group->GetAllAliveEntities();
  const float masterZ = master->GetTransform().Position().z;
  // The distance is signed: with the master at z 10, chasers at 12, 9 and 7 give -2, 1 and 3, so
  // one ahead of the master comes first. The order decides who gets the earlier pyramids.
  std::sort(chasers.begin(), chasers.end(), [masterZ](SceneObject* a, SceneObject* b) {
    return masterZ - a->GetTransform().Position().z < masterZ - b->GetTransform().Position().z;
  });
  int32_t placed = 0, standing = 0;
  for (SceneObject* chaser : chasers) {
    Vec3 place(0.0f);
    if (stage->GetMoveTarget(*chaser, place)) {
      ++placed;
      if (auto* entity = chaser->GetComponent<ChaserEntity>())
        entity->MoveToEndStairs(place, stage);
      const auto* agent = chaser->GetComponent<Engine::NavAgent>();
      // A missing agent counts as standing, and so does a NaN speed, which fails the comparison,
      // or an infinite one.
      if (!agent || !(agent->speed > 0 && std::isfinite(agent->speed))) ++standing;
    }
  }
  if (standing > 0)
    Engine::Log::Warning(
        "EndStairsStage->PlayOnStairs: [{0}] chasers have NO walking speed (NavAgent speed not "
        "above 0): they stay where they stand",
        standing);
  SceneObject& masterObject = master->GetSceneObject();
  const auto& pyramids = stage->m_sixPyramidConstrucors;
  SixPyramidConstructor* chosen = nullptr;
  size_t chosenIndex = 0;
  // Must follow the chasers' loop, since emptiness is judged by the members it added. Master-only
  // pyramids were skipped there, so they can be found empty here.
  for (size_t i = 0; i < pyramids.size() && !chosen; ++i)
    if (SixPyramidConstructor* p = pyramids[i].Get(); p && p->MemberCount() == 0) {
      chosen = p;
      chosenIndex = i;
    }
  // The value is the pyramid's number from 1, which leaves 0 free to mean that none was empty.
  Orvo::GameEvents::Tell({.kind = Orvo::GameEventKind::MasterPlaced,
                          .value = chosen ? static_cast<int32_t>(chosenIndex + 1) : 0,
                          .after = placed,
                          .count = static_cast<int32_t>(pyramids.size())});
  if (chosen) {
    Vec3 unused(0.0f);
    // Called for the membership, which GetMasterMoveDirection looks for; the computed place is
    // dropped because the master goes to half a unit above the pyramid's own position.
    chosen->AddCount(masterObject, unused);
    // With 7 pyramids, index 5 gives 6 and a win, index 6 gives 7 and a fail. Empty references
    // count towards the size.
    stage->m_isSuccess = chosenIndex + 1 != pyramids.size();
    master->MoveToEndStairs(chosen->GetTransform().Position() + Vec3(0, 0.5f, 0), stage);
  } else {
    stage->m_isSuccess = false;
    master->MoveToEndStairs(FinishPlace(*stage, masterObject) + Vec3(0, 0.5f, 0), stage);
  }
  // Once the places are handed out no member's flag turns back, so each frame's test goes on
  // from the first member still walking instead of scanning the whole crowd again.
  auto from = std::make_shared<size_t>(0);
  // The captured pointer is const inside the lambda, but the position it points to can still
  // advance from one test to the next.
  Engine::WaitWhile whileWalking{[stage, from] { return !stage->AllMoveEndFrom(*from); }};
  co_await whileWalking;
  if (Engine::Transform* body = master->EntityTrans()) body->SetLocalEulerAngles({0, -180, 0});
  if (stage->m_isSuccess)
    master->Win();
  else
    master->Fail();
}

}  // namespace

void EndStairsStage::Fields(Engine::FieldVisitor& v) {
  v.Field("m_sixPyramidConstrucors", m_sixPyramidConstrucors);
  v.Field("m_finish", m_finish);
}

// The routine starts even without a group, so the master still gets its ending.
void EndStairsStage::PlayStart() {
  if (ChaserGroup* group = Group()) {
    for (SceneObject* chaser : group->GetAllAliveEntities())
      if (auto* entity = chaser->GetComponent<ChaserEntity>()) entity->HideNavMeshAgent(true);
    group->HideCountUI();
  }
  StartRoutine(PlayOnStairs(this));
}

// A successful call takes a place, so asking twice for one object uses up two. The position is
// written only on success. With a capacity of 6, the seventh chaser falls through to the next
// pyramid open to chasers.
bool EndStairsStage::GetMoveTarget(SceneObject& go, Vec3& position) {
  for (const auto& ref : m_sixPyramidConstrucors) {
    SixPyramidConstructor* p = ref.Get();
    if (!p || p->m_masterOnly) continue;
    if (p->AddCount(go, position)) return true;
  }
  return false;
}

bool EndStairsStage::AllMoveEnd() const {
  size_t from = 0;
  return AllMoveEndFrom(from);
}

// Empty references and dead members count as finished, and so does a missing group; otherwise the
// wait could not end. If the first two of five members are done, `from` stops at 2 and the next
// call resumes there.
bool EndStairsStage::AllMoveEndFrom(size_t& from) const {
  ChaserGroup* group = Group();
  if (!group) return true;
  const auto& members = group->Entities();
  for (; from < members.size(); ++from)
    if (const ChaserEntity* entity = members[from].Get();
        entity && entity->IsAlive() && !entity->m_stairMoveEnd)
      return false;
  return true;
}

// Each pyramid before the master's own is passed by rising first, then going forward. For one at y
// 0, z 10 that is not the last, a master at y 0.2, z 4 goes up to 0.5, then forward to z 10, then
// the next pyramid is looked at. A master in no pyramid gets zero once it is past them all.
Vec3 EndStairsStage::GetMasterMoveDirection(SceneObject& master, Vec3 targetPos) const {
  const Vec3 p = master.GetTransform().Position();
  const size_t count = m_sixPyramidConstrucors.size();
  for (size_t i = 0; i < count; ++i) {
    const SixPyramidConstructor* pyramid = m_sixPyramidConstrucors[i].Get();
    if (!pyramid) continue;
    const Vec3 q = pyramid->GetTransform().Position();
    if (pyramid->CheckIsMoveTargetConstructor(master)) return TowardsPlace(p, targetPos);
    // Half a unit above each step, except at the top where the last pyramid stands.
    const float stepHeight = i + 1 == count ? q.y : q.y + 0.5f;
    if (p.y < stepHeight) return {0, 1, 0};
    if (p.z < q.z) return {0, 0, 1};
  }
  return Vec3(0.0f);
}

// Same walk for a chaser, but it rises only to the pyramid's own height. Master-only pyramids are
// skipped as in GetMoveTarget, so they neither hold a chaser nor steer it.
Vec3 EndStairsStage::GetCurrentMoveDirection(SceneObject& entity, Vec3 targetPos) const {
  const Vec3 p = entity.GetTransform().Position();
  for (const auto& ref : m_sixPyramidConstrucors) {
    const SixPyramidConstructor* pyramid = ref.Get();
    if (!pyramid || pyramid->m_masterOnly) continue;
    const Vec3 q = pyramid->GetTransform().Position();
    if (pyramid->CheckIsMoveTargetConstructor(entity)) return TowardsPlace(p, targetPos);
    if (p.y < q.y) return {0, 1, 0};
    if (p.z < q.z) return {0, 0, 1};
  }
  return Vec3(0.0f);
}
