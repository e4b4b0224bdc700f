#include "game/level/stage/start_stage.h"

#include "engine/camera_rig.h"
#include "engine/field_visitor.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/timeline.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/global/game_manager.h"
#include "game/level/level_scene.h"
#include "game/level/role/chaser_group.h"
#include "game/level/role/master.h"

#include <algorithm>
#include <memory>

namespace Orvo::Level::Stage {

namespace {

constexpr float kStartStepSeconds = 1.0f;
// The cart creeps this far along its track, at half a track per second, before the crowd spawns.
constexpr float kSpawnCartPosition = 0.24f;
constexpr float kApproachSpeed = 0.5f;
constexpr float kAfterSpawnSeconds = 0.8f;

// The body's yaw about the vertical axis, degrees.
void TurnBody(Role::Master& master, float yaw) {
  if (Engine::Transform* body = master.EntityTrans())
    body->SetLocalEulerAngles(Engine::Vec3(0.0f, yaw, 0.0f));
}

}  // namespace

void StartStage::Fields(Engine::FieldVisitor& v) {
  v.Field("chaserSpawnInterval", chaserSpawnInterval);
  v.Field("dollyCartCVC", dollyCartCVC);
  v.Field("cameraMoveSpeed", cameraMoveSpeed);
  v.Field("cvc", cvc);
  v.Field("director", director);
}

void StartStage::PlayStart() {
  _reported = 0;  // each missing piece is told once per opening
  StartRoutine(PlayAsync());
}

void StartStage::OnTimelineEnd(const std::string& playStep) {
  if (playStep != Engine::EnumName(_playStep)) return;
  if (Engine::TimelineDirector* d = director.Get()) {
    d->Pause();
  } else if (FirstReport(kDirector)) {
    Engine::Log::Error(
        "StartStage->OnTimelineEnd: [{0}] has NO director, the timeline is NOT paused at [{1}]",
        GetSceneObject().Name(), playStep);
  }
}

Engine::Routine StartStage::PlayAsync() {
  co_await PlayStartStepAsync();
  co_await PlayChaseStepAsync();
  co_await PlayRunStepAsync();
  OnPlayEnd();
}

Engine::Routine StartStage::PlayStartStepAsync() {
  _playStep = PlayStep::Start;
  Engine::DollyCart* cart = Cart("PlayStartStepAsync");
  if (cart) {
    cvc = cart->GetSceneObject().GetComponent<Engine::VirtualCamera>();
    if (!cvc && FirstReport(kCvc))
      Engine::Log::Error(
          "StartStage->PlayStartStepAsync: NO VirtualCamera on [{1}], the object of dollyCartCVC "
          "of [{0}]; cvc is "
          "empty and the opening camera is NOT aimed",
          GetSceneObject().Name(), cart->GetSceneObject().Name());
  }
  if (Role::Master* master = LevelMaster("PlayStartStepAsync")) {
    // Turned away from the running direction until the crowd appears.
    TurnBody(*master, 180.0f);
    master->Idle();
    if (Engine::VirtualCamera* cam = cvc.Get()) {
      // The master's own object, which the body moves with; not the body, which sways.
      cam->lookAt = &master->GetTransform();
      cam->follow = &master->GetTransform();
    }
  }
  if (cart) cart->SetPosition(0.0f);
  co_await Engine::WaitSeconds{kStartStepSeconds};
}

Engine::Routine StartStage::PlayChaseStepAsync() {
  _playStep = PlayStep::Chase;
  if (Role::Master* master = LevelMaster("PlayChaseStepAsync")) TurnBody(*master, 0.0f);
  Engine::Ref<Role::ChaserGroup> group = LevelChaserGroup("PlayChaseStepAsync");
  if (group)
    if (Engine::VirtualCamera* cam = cvc.Get()) cam->lookAt = &group->GetTransform();

  // Tested before the first advance; the last advance may carry the cart past the mark.
  while (Engine::DollyCart* cart = Cart("PlayChaseStepAsync")) {
    if (cart->Position() >= kSpawnCartPosition) break;
    cart->SetPosition(cart->Position() + Engine::Time::DeltaTime() * kApproachSpeed);
    co_await Engine::NextFrame{};
  }

  // Shared with the crowd's end action, which may outlive this routine.
  auto spawning = std::make_shared<bool>(false);
  if (Role::ChaserGroup* g = LevelChaserGroup("PlayChaseStepAsync")) {
    *spawning = true;
    g->SpawnSoldiers(chaserSpawnInterval, [spawning] { *spawning = false; });
  }
  // A crowd destroyed while spawning never calls its end action. The wait is a named local:
  // GCC 12 destroys a co_await temporary that owns heap memory a second time with the frame.
  Engine::WaitWhile whileSpawning{[spawning, group] { return *spawning && group; }};
  co_await whileSpawning;
  // Gone before its spawning ended: reported as missing, and the opening goes on.
  if (*spawning) LevelChaserGroup("PlayChaseStepAsync");
  co_await Engine::WaitSeconds{kAfterSpawnSeconds};
}

Engine::Routine StartStage::PlayRunStepAsync() {
  _playStep = PlayStep::Run;
  if (!(cameraMoveSpeed > 0.0f)) {
    // The cart would never reach the end of its track, and the level would never begin.
    Engine::Log::Warning(
        "StartStage->PlayRunStepAsync: cameraMoveSpeed of [{0}] is [{1}], NOT above 0; the opening "
        "camera does NOT "
        "run to the end of its track",
        GetSceneObject().Name(), cameraMoveSpeed);
  } else {
    // The check comes before the advance, so the camera goes off one frame after the cart arrives.
    while (Engine::DollyCart* cart = Cart("PlayRunStepAsync")) {
      if (cart->Position() >= 1.0f) break;
      cart->SetPosition(
          std::min(cart->Position() + Engine::Time::DeltaTime() * cameraMoveSpeed, 1.0f));
      co_await Engine::NextFrame{};
    }
  }
  // The view goes back to the highest priority left: the running stage's camera.
  if (Engine::VirtualCamera* cam = cvc.Get()) cam->SetEnabled(false);
}

Engine::DollyCart* StartStage::Cart(std::string_view operation) {
  Engine::DollyCart* cart = dollyCartCVC.Get();
  if (!cart && FirstReport(kCart))
    Engine::Log::Error(
        "StartStage->{0}: [{1}] has NO dollyCartCVC, the opening camera does NOT move", operation,
        GetSceneObject().Name());
  return cart;
}

Role::Master* StartStage::LevelMaster(std::string_view operation) {
  LevelScene* scene = CurrentLevelScene();
  Role::Master* master = scene ? scene->Master() : nullptr;
  if (!master && FirstReport(kMaster))
    Engine::Log::Error(
        "StartStage->{0}: the level scene has NO Master, [{1}] does NOT turn it or look at it",
        operation, GetSceneObject().Name());
  return master;
}

Role::ChaserGroup* StartStage::LevelChaserGroup(std::string_view operation) {
  LevelScene* scene = CurrentLevelScene();
  Role::ChaserGroup* group = scene ? scene->ChaserGroup() : nullptr;
  if (!group && FirstReport(kChaserGroup))
    Engine::Log::Error(
        "StartStage->{0}: the level scene has NO ChaserGroup, [{1}] does NOT look at it or spawn "
        "the crowd",
        operation, GetSceneObject().Name());
  return group;
}

bool StartStage::FirstReport(Piece piece) {
  const bool first = (_reported & piece) == 0;
  _reported |= piece;
  return first;
}

}  // namespace Orvo::Level::Stage
