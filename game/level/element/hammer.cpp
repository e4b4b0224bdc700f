#include "game/level/element/hammer.h"

#include "engine/field_visitor.h"
#include "engine/particle_system.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "game/game_events.h"
#include "game/level/element/element_trigger.h"
#include "game/level/role/chaser_entity.h"

namespace Orvo::Level::Element {

void Hammer::Fields(Engine::FieldVisitor& v) {
  v.Field("buttonTrigger", buttonTrigger);
  v.Field("hammerTrigger", hammerTrigger);
  v.Field("joint", joint);
  v.Field("fallTime", fallTime);
}

InteractionType Hammer::RegisterTrigger(ElementTrigger& trigger) {
  if (buttonTrigger.Get() == &trigger) return InteractionType::Master;
  if (hammerTrigger.Get() == &trigger) return InteractionType::Chaser;
  return InteractionType::None;
}

void Hammer::Interact(ElementTrigger& trigger, Role::IMasterEntity&) {
  ActivateHammer();
  // Pressed again on every step, also after the fall.
  Engine::Transform& button = trigger.GetTransform();
  Engine::Vec3 p = button.LocalPosition();
  p.y = BUTTON_PRESSED_Y;
  button.SetLocalPosition(p);
}

void Hammer::Interact(ElementTrigger&, Role::IChaserEntity& target) { HitChaser(target); }

void Hammer::ActivateHammer() {
  if (_isActivated) return;
  _isActivated = true;
  GameEvents::Tell({.kind = GameEventKind::HammerReleased, .name = GetSceneObject().Name()});
  // Quartic ease-in: a slow start and the strike at full speed; dust where the head lands,
  // when its level data gives it some.
  Engine::Ref<ElementTrigger> head = hammerTrigger;
  if (Engine::SceneObject* pivot = joint.Get())
    Engine::Tween::LocalRotateZ(pivot->GetTransform(), 0.0f, fallTime,
                                {.ease = Engine::Ease::QuartIn, .onComplete = [head] {
                                   if (ElementTrigger* h = head.Get())
                                     Engine::PlayParticlesIn(h->GetSceneObject());
                                 }});
}

void Hammer::HitChaser(Role::IChaserEntity& chaser) {
  GameEvents::KillCount kills("hammer");
  // Drawn for every hit, so the sequence of draws does not depend on who is hit.
  const float draw = Engine::Random::Value();
  // Without its agent the body takes no new destination from the crowd's steering as it goes.
  if (draw < AGENT_OFF_CHANCE)
    if (auto* body = dynamic_cast<Role::ChaserEntity*>(&chaser)) body->HideNavMeshAgent(false);
  chaser.GoDie();
}

}  // namespace Orvo::Level::Element
