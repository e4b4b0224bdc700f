// The finishing line of the running stage: the master entering it has reached the end of the
// lane. Chasers pass it unnoticed.
#pragma once

#include "engine/component.h"
#include "game/level/element/i_interactive_element.h"
#include "game/level/role/role_contracts.h"

namespace Orvo::Level::Element {

class EndLine : public Engine::Component, public IInteractiveElement<Role::IMasterEntity> {
 public:
  // Master, for every trigger.
  InteractionType RegisterTrigger(ElementTrigger& trigger) override;
  // The body reports only its first arrival.
  void Interact(ElementTrigger& trigger, Role::IMasterEntity& target) override;
};

}  // namespace Orvo::Level::Element
