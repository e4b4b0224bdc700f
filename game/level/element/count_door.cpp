#include "game/level/element/count_door.h"

#include "engine/field_visitor.h"
#include "engine/particle_system.h"
#include "engine/render.h"
#include "engine/scene_object.h"
#include "engine/ui_widgets.h"
#include "game/effects/label_feedback.h"
#include "game/game_events.h"
#include "game/global/game_manager.h"
#include "game/level/element/element_trigger.h"
#include "game/level/level_scene.h"

namespace Orvo::Level::Element {
namespace {

constexpr Engine::Rgba kFlashColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kRecoverDelay = 0.15f;  // seconds from a passing to the side's colour restore
constexpr float kHideDelay = 0.3f;      // seconds from a passing to the door switching off

}  // namespace

void CountDoor::Fields(Engine::FieldVisitor& v) {
  v.Field("interactions", interactions);
  v.Field("addColor", addColor);
  v.Field("subColor", subColor);
}

void CountDoor::OnCreate() { InitCounts(); }

void CountDoor::InitCounts() {
  for (const CountDoorInteraction& side : interactions) {
    side.InitCountUI();
    side.InitCountColor(addColor, subColor);
  }
}

InteractionType CountDoor::RegisterTrigger(ElementTrigger&) { return InteractionType::Master; }

void CountDoor::Interact(ElementTrigger& trigger, Role::IMasterEntity&) {
  if (!GetSceneObject().IsActiveSelf()) return;
  const CountDoorInteraction* side = nullptr;
  for (const CountDoorInteraction& s : interactions)
    if (s.trigger.Get() == &trigger) {
      side = &s;
      break;
    }
  if (!side) return;

  {
    // The door is told first, then the deaths it caused, then whatever those lead to.
    GameEvents::Scope story;
    const int32_t before = CurrentAliveChasers();
    {
      GameEvents::KillCount kills("door");
      if (LevelScene* scene = CurrentLevelScene())
        scene->CountChasers(side->countOperator, side->countValue);
    }
    story.Lead({.kind = GameEventKind::DoorPassed,
                .name = GetSceneObject().Name(),
                .countOperator = side->countOperator,
                .value = side->countValue,
                .before = before,
                .after = CurrentAliveChasers()});
  }

  // A side without a renderer has nothing to flash; its count and the hide still happen.
  m_meshRender = trigger.GetComponent<Engine::MeshRenderer>();
  if (Engine::MeshRenderer* renderer = m_meshRender.Get()) {
    Engine::Material& material = renderer->OwnMaterial();
    m_originColor = material.Color();
    material.SetColor(kFlashColor);
  }
  // The passed side's value pops until the door switches off.
  if (auto* label = trigger.GetSceneObject().GetComponentInChildren<Engine::RichText>())
    Effects::PopLabel(*label, kHideDelay);
  // A puff where the side was passed, when the side's level data gives it one.
  Engine::PlayParticlesIn(trigger.GetSceneObject());
  Invoke("Recover", kRecoverDelay);
  Invoke("Hide", kHideDelay);
}

void CountDoor::Recover() {
  if (Engine::MeshRenderer* renderer = m_meshRender.Get())
    renderer->OwnMaterial().SetColor(m_originColor);
}

void CountDoor::Hide() { GetSceneObject().SetActive(false); }

}  // namespace Orvo::Level::Element
