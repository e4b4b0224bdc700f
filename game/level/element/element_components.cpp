/*
 * Ties each element class to the type name it is registered under, adding a running order or
 * methods callable by name where one is needed.
 */
#include "game/level/element/element_components.h"

#include "engine/component_type.h"
#include "game/level/element/count_door.h"
#include "game/level/element/dead_line.h"
#include "game/level/element/element_trigger.h"
#include "game/level/element/end_line.h"
#include "game/level/element/hammer.h"

namespace Orvo::Level::Element {

// CountDoor passes "Recover" and "Hide" to Invoke as strings, so those names must match the ones
// given here.
void RegisterElementComponents() {
  Engine::RegisterComponent<ElementTrigger>("ElementTrigger")
      .Order(ElementTrigger::kExecutionOrder);
  // Reached by delayed calls after a passing.
  Engine::RegisterComponent<CountDoor>("CountDoor")
      .Method("Recover", &CountDoor::Recover)
      .Method("Hide", &CountDoor::Hide);
  Engine::RegisterComponent<DeadLine>("DeadLine");
  Engine::RegisterComponent<EndLine>("EndLine");
  Engine::RegisterComponent<Hammer>("Hammer");
}

}  // namespace Orvo::Level::Element
