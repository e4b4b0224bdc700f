// A trap: the master stepping on the button sinks it and drops the raised hammer; every chaser
// entering the head's volume dies, whether the hammer has fallen or not. The master is never hit.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "game/level/element/i_interactive_element.h"
#include "game/level/role/role_contracts.h"

namespace Engine {
class SceneObject;
}

namespace Orvo::Level::Element {

class Hammer : public Engine::Component,
               public IInteractiveElement<Role::IMasterEntity>,
               public IInteractiveElement<Role::IChaserEntity> {
 public:
  // Local height the button sinks to under the master.
  static constexpr float BUTTON_PRESSED_Y = -0.16f;
  // Share of hit chasers that lose their navigation agent as they die.
  static constexpr float AGENT_OFF_CHANCE = 0.7f;

  Engine::Ref<ElementTrigger> buttonTrigger;  // its object is the button that sinks
  Engine::Ref<ElementTrigger> hammerTrigger;  // on the hammer's head
  Engine::Ref<Engine::SceneObject> joint;     // the pivot; raised in the level data, falls to 0
  float fallTime = 1.0f;                      // seconds, > 0

  // Master for the button, Chaser for the head, None for any other; a trigger that is both is
  // the button only.
  InteractionType RegisterTrigger(ElementTrigger& trigger) override;
  void Interact(ElementTrigger& trigger, Role::IMasterEntity& target) override;
  void Interact(ElementTrigger& trigger, Role::IChaserEntity& target) override;
  // Releases the hammer once.
  void ActivateHammer();
  void HitChaser(Role::IChaserEntity& chaser);
  bool IsActivated() const { return _isActivated; }

  void Fields(Engine::FieldVisitor& v) override;

 private:
  bool _isActivated = false;
};

}  // namespace Orvo::Level::Element
