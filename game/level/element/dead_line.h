// A deadly strip: the master or a chaser entering any of its trigger volumes dies.
#pragma once

#include "engine/component.h"
#include "game/level/element/i_interactive_element.h"
#include "game/level/role/role_contracts.h"

namespace Orvo::Level::Element {

class DeadLine : public Engine::Component,
                 public IInteractiveElement<Role::IMasterEntity>,
                 public IInteractiveElement<Role::IChaserEntity> {
 public:
  // Master | Chaser, for every trigger.
  InteractionType RegisterTrigger(ElementTrigger& trigger) override;
  void Interact(ElementTrigger& trigger, Role::IMasterEntity& target) override;
  void Interact(ElementTrigger& trigger, Role::IChaserEntity& target) override;
};

}  // namespace Orvo::Level::Element
