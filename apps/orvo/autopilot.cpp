#include "apps/orvo/autopilot.h"

#include "engine/physics.h"
#include "engine/project_settings.h"
#include "engine/touch.h"
#include "engine/world.h"
#include "game/game_events.h"
#include "game/global/game_manager.h"
#include "game/input/screen_input.h"
#include "game/level/element/count_door.h"
#include "game/level/element/dead_line.h"
#include "game/level/element/element_trigger.h"
#include "game/level/element/hammer.h"
#include "game/level/level_scene.h"
#include "game/level/role/master.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orvo::App {
namespace {

constexpr float kStartDelay = 0.5f;      // s before the finger goes down
constexpr float kSwayPeriod = 4.0f;      // s for one sway left and back
constexpr float kSwayWidth = 0.3f;       // of the screen width, either side of the middle
constexpr float kLateralSpeed = 12.0f;   // m/s the pilot moves the master sideways at most
constexpr float kCrowdDepth = 4.0f;      // m the crowd trails the master, to lead it over a mark
constexpr float kDeadLineMargin = 0.8f;  // m kept between the master's centre and a dead line
constexpr float kDeadLineLookAhead =
    3.0f;                             // m before a dead line, besides the way to cross the lane
constexpr float kFingerEdge = 0.03f;  // of the screen width: nearer the edge, grip again

using Kind = Autopilot::Mark::Kind;

// The lane interval a trigger volume covers, from the box collider on its object.
bool VolumeOf(const Engine::SceneObject& object, Autopilot::Mark& mark) {
  const auto* box = object.GetComponent<Engine::BoxCollider>();
  if (!box) return false;
  const Engine::Box3 b = box->WorldBounds();
  mark.minX = b.Min().x;
  mark.maxX = b.Max().x;
  mark.minZ = b.Min().z;
  mark.maxZ = b.Max().z;
  return true;
}

float Centre(const Autopilot::Mark& m) { return 0.5f * (m.minX + m.maxX); }

bool OwnerLive(const Autopilot::Mark& m) {
  const Engine::Object* o = m.owner.Get();
  if (!o) return false;
  if (const auto* c = dynamic_cast<const Engine::Component*>(o))
    return c->GetSceneObject().IsActiveInHierarchy();
  if (const auto* s = dynamic_cast<const Engine::SceneObject*>(o)) return s->IsActiveInHierarchy();
  return true;
}

// How far past a mark's far edge the master keeps steering for it.
float RelevantUntil(const Autopilot::Mark& m) {
  switch (m.kind) {
    case Kind::Door: return m.maxZ + 0.3f;
    case Kind::Button:
    case Kind::Pit: return m.maxZ + kCrowdDepth;
    default: return m.maxZ + 0.3f;
  }
}

}  // namespace

void SwayFinger::BeforeFrame() {
  const float now = static_cast<float>(world_.Now());
  const float w = static_cast<float>(world_.Project().screenWidth);
  const float y = static_cast<float>(world_.Project().screenHeight) * 0.25f;
  if (!down_) {
    if (now < kStartDelay) return;
    world_.Touch().QueueDown(0, {w * 0.5f, y});
    down_ = true;
    return;
  }
  const float phase = (now - kStartDelay) * 2.0f * Engine::kPi / kSwayPeriod;
  world_.Touch().QueueMove(0, {w * (0.5f + kSwayWidth * std::sin(phase)), y});
}

void Autopilot::Survey(Level::LevelScene& scene) {
  surveyed_ = &scene;
  marks_.clear();
  // A scene is surveyed in the first frame after the one that loaded it.
  start_ = std::max(0.0, world_.Now() - world_.DeltaTime());
  down_ = false;
  input_ = world_.FindObjectOfType<ScreenInput>();
  using namespace Level::Element;
  for (CountDoor* door : world_.FindObjectsOfType<CountDoor>())
    for (const CountDoorInteraction& side : door->interactions) {
      const ElementTrigger* trigger = side.trigger.Get();
      Mark m{.kind = Kind::Door,
             .owner = door,
             .countOperator = side.countOperator,
             .countValue = side.countValue};
      if (trigger && VolumeOf(trigger->GetSceneObject(), m)) marks_.push_back(m);
    }
  for (DeadLine* line : world_.FindObjectsOfType<DeadLine>())
    for (ElementTrigger* trigger :
         line->GetSceneObject().GetComponentsInChildren<ElementTrigger>()) {
      Mark m{.kind = Kind::DeadLine, .owner = line};
      if (VolumeOf(trigger->GetSceneObject(), m)) marks_.push_back(m);
    }
  for (Hammer* hammer : world_.FindObjectsOfType<Hammer>()) {
    Mark m{.kind = Kind::Button, .owner = hammer};
    if (hammer->buttonTrigger && VolumeOf(hammer->buttonTrigger->GetSceneObject(), m))
      marks_.push_back(m);
  }
  const Engine::ProjectSettings& project = world_.Project();
  const int pit = project.LayerFromName("OutGround");
  const int endTrigger = project.LayerFromName("EndTrigger");
  for (Engine::BoxCollider* box : world_.FindObjectsOfType<Engine::BoxCollider>()) {
    const int layer = box->GetSceneObject().Layer();
    if (!box->isTrigger || (layer != pit && layer != endTrigger)) continue;
    Mark m{.kind = layer == pit ? Kind::Pit : Kind::Volume, .owner = &box->GetSceneObject()};
    if (VolumeOf(box->GetSceneObject(), m)) marks_.push_back(m);
  }
  std::stable_sort(marks_.begin(), marks_.end(),
                   [](const Mark& a, const Mark& b) { return a.minZ < b.minZ; });
}

float Autopilot::ChooseTarget(Engine::Vec3 master, float laneHalf, float masterSpeed) const {
  float target = 0.0f;
  const Mark* current = nullptr;
  for (const Mark& m : marks_)
    if (m.kind != Kind::DeadLine && OwnerLive(m) && master.z < RelevantUntil(m)) {
      current = &m;
      break;
    }
  if (current && current->kind == Kind::Door) {
    // The side that leaves the fewest chasers (the most, for Largest); on a tie the nearer one.
    const int32_t alive = CurrentAliveChasers();
    const int64_t sign = choice_ == Choice::Largest ? -1 : 1;
    int64_t best = std::numeric_limits<int64_t>::max();
    for (const Mark& side : marks_) {
      if (side.owner != current->owner) continue;
      const int64_t after =
          sign * std::max<int32_t>(
                     0, CountAfter(side.countOperator, alive, side.countValue).value_or(alive));
      const bool nearer = std::abs(Centre(side) - master.x) < std::abs(target - master.x);
      if (after < best || (after == best && nearer)) {
        best = after;
        target = Centre(side);
      }
    }
  } else if (current) {
    target = Centre(*current);
  }
  target = Engine::Clamp(target, -laneHalf, laneHalf);
  // Dead lines close ahead are kept clear whatever the target, from as far ahead as the master
  // runs while it crosses the whole lane; the crowd trailing beside it still runs into them.
  const float lookAhead = kDeadLineLookAhead + masterSpeed * 2.0f * laneHalf / kLateralSpeed;
  for (const Mark& m : marks_) {
    if (m.kind != Kind::DeadLine || !OwnerLive(m)) continue;
    if (master.z < m.minZ - lookAhead || master.z > m.maxZ + kDeadLineMargin) continue;
    const float lo = m.minX - kDeadLineMargin, hi = m.maxX + kDeadLineMargin;
    if (target <= lo || target >= hi) continue;
    const bool loFits = lo >= -laneHalf, hiFits = hi <= laneHalf;
    if (loFits && (!hiFits || std::abs(master.x - lo) <= std::abs(master.x - hi)))
      target = lo;
    else if (hiFits)
      target = hi;
  }
  return target;
}

void Autopilot::BeforeFrame() {
  Level::LevelScene* scene = CurrentLevelScene();
  if (!scene) {
    sway_.BeforeFrame();
    return;
  }
  if (surveyed_.Get() != scene) Survey(*scene);
  const Level::Role::Master* master = scene->Master();
  const Engine::Transform* body = master ? master->EntityTrans() : nullptr;
  const Global::LevelInfo* info = CurrentLevelInfo();
  ScreenInput* input = input_.Get();
  if (!body || !info || !input || info->groundWidth <= 0.0f) return;
  const float w = static_cast<float>(world_.Project().screenWidth);
  const float y = static_cast<float>(world_.Project().screenHeight) * 0.25f;
  if (!down_) {
    if (world_.Now() < start_ + kStartDelay) return;
    fingerX_ = 0.5f * w;
    world_.Touch().QueueDown(0, {fingerX_, y});
    down_ = true;
    return;
  }
  const Engine::Vec3 p = body->Position();
  const float target =
      ChooseTarget(p, 0.5f * info->groundWidth, static_cast<float>(info->masterSpeed));
  const float step = kLateralSpeed * world_.DefaultFrameTime();
  const float move = Engine::Clamp(target - p.x, -step, step);
  const float x = fingerX_ + move / info->groundWidth * input->inputScale * w;
  if (x < kFingerEdge * w || x > (1.0f - kFingerEdge) * w) {
    // Out of room on the screen: lift the finger and put it down again in the middle.
    world_.Touch().QueueUp(0);
    down_ = false;
    return;
  }
  fingerX_ = x;
  world_.Touch().QueueMove(0, {fingerX_, y});
}

}  // namespace Orvo::App
