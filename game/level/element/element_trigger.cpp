#include "game/level/element/element_trigger.h"

#include "engine/physics.h"
#include "engine/scene_object.h"
#include "game/global/game_layer.h"

namespace Orvo::Level::Element {

bool ElementTrigger::IsInteractive(InteractionType interactionType, InteractionType targetType) {
  return (interactionType & targetType) == targetType;
}

void ElementTrigger::OnCreate() { RegisterInteraction(); }

IElement* ElementTrigger::FindElement() const {
  // This object first, then its ancestors: a trigger on an element's own object serves it even
  // when a parent is an element too.
  return GetSceneObject().GetComponentInParent<IElement>();
}

void ElementTrigger::RegisterInteraction() {
  IElement* element = FindElement();
  if (!element) return;
  const InteractionType kinds = element->RegisterTrigger(*this);
  if (IsInteractive(kinds, InteractionType::Master))
    _masterInteraction = dynamic_cast<IInteractiveElement<Role::IMasterEntity>*>(element);
  if (IsInteractive(kinds, InteractionType::Chaser))
    _chaserInteraction = dynamic_cast<IInteractiveElement<Role::IChaserEntity>*>(element);
}

void ElementTrigger::OnTriggerContact(Engine::Collider& other) { InteractWithCollider(other); }

void ElementTrigger::InteractWithCollider(Engine::Collider& other) {
  switch (static_cast<Global::GameLayer>(other.GetSceneObject().Layer())) {
    case Global::GameLayer::Chaser:
      InteractWithTarget<Role::IChaserEntity>(other, _chaserInteraction.Get());
      break;
    case Global::GameLayer::Master:
      InteractWithTarget<Role::IMasterEntity>(other, _masterInteraction.Get());
      break;
    default: break;
  }
}

template <class T>
void ElementTrigger::InteractWithTarget(Engine::Collider& other, IInteractiveElement<T>* element) {
  if (!element) return;
  // Only the collider's own object: a body is found where its collider is, never above or below.
  T* target = other.GetSceneObject().GetComponent<T>();
  if (!target) return;
  element->Interact(*this, *target);
}

}  // namespace Orvo::Level::Element
