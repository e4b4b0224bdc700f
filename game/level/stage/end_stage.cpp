/*
 * Runs the finale as one coroutine that awaits four step routines in turn and then reports the end
 * of play. Each step sets the current play step, starts or resumes the timeline and waits until
 * the director stops playing, which happens when a signal carrying that step's name pauses it. The
 * stacked rows travel from the stack step to the chase step, where their number is compared with
 * the stair's step count for the verdict. Master, crowd and scene are looked up afresh after
 * waits, because they may be gone by then.
 */
#include "game/level/stage/end_stage.h"

#include "engine/field_visitor.h"
#include "engine/log.h"
#include "engine/navigation.h"
#include "engine/scene_object.h"
#include "engine/timeline.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "game/game_events.h"
#include "game/global/game_manager.h"
#include "game/level/level_scene.h"
#include "game/level/role/chaser_entity.h"
#include "game/level/role/chaser_group.h"
#include "game/level/role/master.h"
#include "game/level/stage/end_platform.h"
#include "game/level/stage/end_stair.h"
#include "game/level/stage/guide_bee.h"

#include <memory>
#include <optional>

namespace Orvo::Level::Stage {

namespace {

constexpr float kWinSeconds = 4.0f;
constexpr float kStrikeSeconds = 0.5f;
constexpr float kAfterDeathSeconds = 1.0f;

Role::Master* LevelMaster() {
  LevelScene* scene = CurrentLevelScene();
  return scene ? scene->Master() : nullptr;
}

Role::ChaserGroup* LevelChaserGroup() {
  LevelScene* scene = CurrentLevelScene();
  return scene ? scene->ChaserGroup() : nullptr;
}

}  // namespace

void EndStage::Fields(Engine::FieldVisitor& v) {
  v.Field("stackStepTime", stackStepTime);
  v.Field("chaseStepTime", chaseStepTime);
  v.Field("director", director);
  v.Field("platform", platform);
  v.Field("stair", stair);
  v.Field("masterBee", masterBee);
  v.Field("chaserBee", chaserBee);
  v.Field("closeInTime", closeInTime);
}

void EndStage::PlayStart() {
  _reported = 0;
  StartRoutine(PlayAsync());
}

void EndStage::OnTimelineEnd(const std::string& playStep) {
  // A signal for another step is ignored: "Start" arriving while the step is Climb leaves the
  // director running. The matching one pauses it, which makes IsTimelinePlaying false and releases
  // the step waiting in WaitTimeline.
  if (playStep != Engine::EnumName(_playStep)) return;
  if (Engine::TimelineDirector* d = director.Get()) d->Pause();
}

bool EndStage::IsTimelinePlaying() const {
  const Engine::TimelineDirector* d = director.Get();
  return d && d->IsPlaying();
}

void EndStage::TimelinePlay(bool resume) {
  Engine::TimelineDirector* d = director.Get();
  // Without a director IsTimelinePlaying is false as well, so the waits that follow end at once
  // and the steps run on instead of hanging.
  if (!d) {
    if (FirstReport(kDirector))
      Engine::Log::Error(
          "EndStage->TimelinePlay: [{0}] has NO director, the finale plays without its timeline",
          GetSceneObject().Name());
    return;
  }
  if (resume)
    d->Resume();
  else
    d->Play();
}

Engine::Routine EndStage::WaitTimeline() {
  Engine::WaitWhile whilePlaying{[this] { return IsTimelinePlaying(); }};
  co_await whilePlaying;
}

Engine::Routine EndStage::PlayAsync() {
  co_await PlayStartStepAsync();
  co_await PlayClimbStepAsync();
  // The step routines return no value, so the rows come back through a callback; the shared holder
  // keeps the storage alive for as long as the callback exists.
  auto rows = std::make_shared<Rows>();
  // Named locals: GCC 12 destroys a co_await operand's heap-owning temporaries a second time.
  Engine::Routine stackStep =
      PlayStackStepAsync([rows](Rows stacked) { *rows = std::move(stacked); });
  co_await stackStep;
  Engine::Routine chaseStep = PlayChaseStepAsync(*rows);
  co_await chaseStep;
  OnPlayEnd();
}

Engine::Routine EndStage::PlayStartStepAsync() {
  _playStep = PlayStep::Start;
  RolesFollowBee();
  TimelinePlay(false);
  co_await WaitTimeline();
  if (Role::ChaserGroup* group = LevelChaserGroup()) group->Idle();
}

void EndStage::RolesFollowBee() {
  Role::Master* master = LevelMaster();
  Role::ChaserGroup* group = LevelChaserGroup();
  if ((!master || !group) && FirstReport(kRoles))
    Engine::Log::Error(
        "EndStage->RolesFollowBee: the level scene has NO {0}, [{1}] plays its finale without it",
        master ? "ChaserGroup" : "Master", GetSceneObject().Name());
  ::Level::Stage::GuideBee* mBee = masterBee.Get();
  ::Level::Stage::GuideBee* cBee = chaserBee.Get();
  if (!mBee && FirstReport(kMasterBee))
    Engine::Log::Error(
        "EndStage->RolesFollowBee: [{0}] has NO masterBee, the master stays where it stopped",
        GetSceneObject().Name());
  if (!cBee && FirstReport(kChaserBee))
    Engine::Log::Error(
        "EndStage->RolesFollowBee: [{0}] has NO chaserBee, the crowd stays where it stopped",
        GetSceneObject().Name());
  // The controller glides to the bee while its body's local offset shrinks to zero over the same
  // time, so body and controller come together on the bee.
  if (master) {
    master->Run(false);
    if (mBee) mBee->GuideObject(master->GetSceneObject(), Engine::Vec3(0.0f), closeInTime);
    if (Engine::Transform* body = master->EntityTrans())
      Engine::Tween::LocalMove(*body, Engine::Vec3(0.0f), closeInTime);
  }
  if (group) {
    group->Run(false);
    // The members ride with their group, and their agents, which would hold them to the lane
    // and to their old slots, let go of them.
    for (Engine::SceneObject* chaser : group->GetAllAliveEntities()) {
      if (auto* entity = chaser->GetComponent<Role::ChaserEntity>()) entity->HideNavMeshAgent(true);
      chaser->GetTransform().SetParent(&group->GetTransform(), true);
    }
    if (cBee) cBee->GuideObject(group->GetSceneObject(), Engine::Vec3(0.0f), closeInTime);
  }
}

Engine::Routine EndStage::PlayClimbStepAsync() {
  _playStep = PlayStep::Climb;
  // Resumes instead of playing anew, because the previous step left the timeline paused at the end
  // of its own section.
  TimelinePlay(true);
  co_await WaitTimeline();
  if (Role::Master* master = LevelMaster()) {
    master->Idle();
    // Facing back down the stairs, towards the crowd.
    if (Engine::Transform* body = master->EntityTrans())
      body->SetLocalEulerAngles(Engine::Vec3(0.0f, 180.0f, 0.0f));
    master->PutDownChest();
  }
}

Engine::Routine EndStage::PlayStackStepAsync(std::function<void(Rows)> endAction) {
  _playStep = PlayStep::Stack;
  // Shared with the platform's callback, which may outlive this routine.
  auto received = std::make_shared<std::optional<Rows>>();
  // Without a group the empty rows are filled in here, and without a platform ChasersStackPyramid
  // fills them in at once, so the wait below is already over in both cases.
  Role::ChaserGroup* group = LevelChaserGroup();
  if (group) {
    group->HideCountUI();
    ChasersStackPyramid(*group, stackStepTime,
                        [received](Rows rows) { *received = std::move(rows); });
  } else {
    *received = Rows{};
  }
  Engine::Ref<::Level::Stage::EndPlatform> stacking = platform;
  // A platform destroyed mid-run never calls back: the rows are then lost, and none is moved.
  Engine::WaitWhile whileStacking{
      [received, stacking] { return !received->has_value() && stacking; }};
  co_await whileStacking;
  Rows rows = received->value_or(Rows{});
  if (Role::ChaserGroup* g = LevelChaserGroup()) g->GetTransform().SetParent(&GetTransform(), true);
  // The last root is the bottom row with the others nested above it, so attaching it alone to the
  // bee brings the whole pyramid along.
  Engine::SceneObject* bottom = rows.empty() ? nullptr : rows.back();
  if (bottom)
    if (::Level::Stage::GuideBee* bee = chaserBee.Get())
      bottom->GetTransform().SetParent(&bee->GetTransform(), true);
  const std::vector<Role::ChaserEntity*> bottomRow = GetLayerChasers(bottom);
  for (Role::ChaserEntity* chaser : bottomRow) chaser->PlayRunAnim();
  TimelinePlay(true);
  co_await WaitTimeline();
  // Collected again, since chasers may have been destroyed during the wait and the pointers
  // gathered before it would be stale.
  for (Role::ChaserEntity* chaser : GetLayerChasers(bottom)) chaser->PlayIdleAnim();
  if (endAction) endAction(std::move(rows));
}

void EndStage::ChasersStackPyramid(Role::ChaserGroup& chaserGroup, float stepTime,
                                   std::function<void(Rows)> endAction) {
  ::Level::Stage::EndPlatform* p = platform.Get();
  if (!p) {
    if (FirstReport(kPlatform))
      Engine::Log::Error(
          "EndStage->ChasersStackPyramid: [{0}] has NO platform, NO pyramid is stacked",
          GetSceneObject().Name());
    endAction(Rows{});
    return;
  }
  // The limit is the stair's step count, so the pyramid gets no more rows than there are steps;
  // without a stair it is 0 and no row is stacked.
  const ::Orvo::EndStair* s = stair.Get();
  const int32_t maxLayers = s ? s->stepCount : 0;
  p->StartRoutine(p->StackPyramidAsync(chaserGroup.GetAllAliveEntities(), maxLayers, stepTime,
                                       std::move(endAction)));
}

std::vector<Role::ChaserEntity*> EndStage::GetLayerChasers(Engine::SceneObject* layerRoot) {
  std::vector<Role::ChaserEntity*> chasers;
  if (!layerRoot) return chasers;
  const auto& children = layerRoot->GetTransform().Children();
  chasers.reserve(children.size());
  for (const Engine::Transform* child : children)
    if (auto* chaser = child->GetSceneObject().GetComponent<Role::ChaserEntity>())
      chasers.push_back(chaser);
  return chasers;
}

void EndStage::ChaserRootMoveToStairStep(Engine::SceneObject& chaserRoot, int32_t step,
                                         float moveTime, std::function<void()> endAction) {
  // Held by reference: a chaser destroyed during the glide is passed over at its end.
  std::vector<Engine::Ref<Role::ChaserEntity>> row;
  for (Role::ChaserEntity* chaser : GetLayerChasers(&chaserRoot)) {
    chaser->PlayRunAnim();
    row.emplace_back(chaser);
  }
  ::Orvo::EndStair* s = stair.Get();
  // Runs when the glide completes, or immediately when there is no stair, so the caller's end
  // action is not lost in that case.
  auto arrive = [row = std::move(row), endAction = std::move(endAction)] {
    for (const auto& chaser : row)
      if (chaser) chaser->PlayIdleAnim();
    if (endAction) endAction();
  };
  if (s)
    s->MoveToStep(chaserRoot, step, moveTime, std::move(arrive));
  else
    arrive();
}

Engine::Routine EndStage::PlayChaseStepAsync(Rows stackRoots) {
  _playStep = PlayStep::Chase;
  const int32_t n = static_cast<int32_t>(stackRoots.size());
  // Rows leave from the bottom up: the bottom row stays where it is and row n - 1 - s goes to step
  // s, still carrying the rows nested above it. With n = 3, index 1 goes to step 1 with the apex
  // on top, then index 0 goes on alone to step 2.
  for (int32_t s = 1; s < n; ++s) {
    Engine::Ref<Engine::SceneObject> row = stackRoots[static_cast<size_t>(n - 1 - s)];
    if (!row) continue;
    row->GetTransform().SetParent(&GetTransform(), true);
    auto isMoving = std::make_shared<bool>(true);
    ChaserRootMoveToStairStep(*row, s, chaseStepTime, [isMoving] { *isMoving = false; });
    // A glide whose row is destroyed never completes: the row is then counted as arrived.
    Engine::WaitWhile whileMoving{[isMoving, row] { return *isMoving && row; }};
    co_await whileMoving;
    GameEvents::Tell({.kind = GameEventKind::PyramidRowClimbed, .value = s, .count = n - s});
  }
  TimelinePlay(true);
  co_await WaitTimeline();

  Role::Master* master = LevelMaster();
  const ::Orvo::EndStair* s = stair.Get();
  if (!s && FirstReport(kStair))
    Engine::Log::Error(
        "EndStage->PlayChaseStepAsync: [{0}] has NO stair, the pyramid can NOT reach the master",
        GetSceneObject().Name());
  const int32_t stepCount = s ? s->stepCount : 0;
  if (s && stepCount < 1)
    Engine::Log::Warning(
        "EndStage->PlayChaseStepAsync: the stair of [{0}] has stepCount [{1}], below 1: NO pyramid "
        "can strike, the "
        "master wins",
        GetSceneObject().Name(), stepCount);
  // The row limit keeps n at or below stepCount, so the strike needs as many rows as steps: with
  // 10 steps, 9 rows let the master win and 10 strike the master down. A missing stair counts as 0
  // steps and also ends in a win. Past this test there is at least one row, which front() relies
  // on.
  if (n < stepCount || stepCount < 1) {
    if (master) master->Win();
    co_await Engine::WaitSeconds{kWinSeconds};
    co_return;
  }
  Engine::SceneObject* apex = stackRoots.front();
  Role::ChaserEntity* striker = apex ? apex->GetComponentInChildren<Role::ChaserEntity>() : nullptr;
  if (striker) {
    striker->PlayAttackAnim();
    GameEvents::Tell({.kind = GameEventKind::ChaserStruck});
    co_await Engine::WaitSeconds{kStrikeSeconds};
  } else {
    // Without a verdict the player would be left with no button at all.
    Engine::Log::Warning(
        "EndStage->PlayChaseStepAsync: the apex row of [{0}]'s pyramid holds NO chaser; the master "
        "fails without "
        "the strike",
        GetSceneObject().Name());
  }
  // Looked up again because the master may have gone during the strike wait. The fail runs with or
  // without a striker, before the scene is told of the death.
  if (Role::Master* m = LevelMaster()) m->Fail();
  if (LevelScene* scene = CurrentLevelScene()) scene->OnMasterDead();
  co_await Engine::WaitSeconds{kAfterDeathSeconds};
}

// Tests the piece's bit, then sets it: with nothing reported, kStair (4) returns true and leaves
// 4, and a second call returns false.
bool EndStage::FirstReport(Piece piece) {
  const bool first = (_reported & piece) == 0;
  _reported |= piece;
  return first;
}

}  // namespace Orvo::Level::Stage
