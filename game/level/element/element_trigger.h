// Sits on a scene object with a trigger volume, finds its element on that object or above it,
// and hands the master's or a chaser's body that enters the volume to the element.
//   1. level data: an object with ElementTrigger and a BoxCollider (isTrigger) below a CountDoor
//   2. on creation: element.RegisterTrigger(*this) says which roles this trigger reports
//   3. on a contact: the collider's layer (6 master, 7 chaser) picks the body contract, and the
//      body component on the collider's own object goes to element.Interact(*this, body)
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "game/level/element/i_interactive_element.h"
#include "game/level/element/interaction_type.h"
#include "game/level/role/role_contracts.h"

namespace Engine {
class Collider;
}

namespace Orvo::Level::Element {

class ElementTrigger : public Engine::Component {
 public:
  // After the elements, so an element's own creation step has run before a trigger asks it.
  static constexpr int kExecutionOrder = 10;

  // True when every bit of `targetType` is set in `interactionType`.
  static bool IsInteractive(InteractionType interactionType, InteractionType targetType);

  // Finds the element and fixes the routing for good; an element added later is not found.
  void RegisterInteraction();
  void InteractWithCollider(Engine::Collider& other);
  // A chaser entering the volume is handed to the element (a hazard's trigger, not a door's).
  bool HearsChasers() const { return _chaserInteraction.Get() != nullptr; }

  void OnCreate() override;
  void OnTriggerContact(Engine::Collider& other) override;

 private:
  IElement* FindElement() const;
  template <class T>
  void InteractWithTarget(Engine::Collider& other, IInteractiveElement<T>* element);

  Engine::Ref<IInteractiveElement<Role::IMasterEntity>> _masterInteraction;
  Engine::Ref<IInteractiveElement<Role::IChaserEntity>> _chaserInteraction;
};

}  // namespace Orvo::Level::Element
