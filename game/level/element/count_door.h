// A gate across the lane made of sides; the master passing a side applies that side's count to
// the crowd, flashes the side white and switches the whole door off a moment later.
//   1. level data: CountDoor with "interactions" [{trigger, countOperator, countValue}], and an
//      ElementTrigger with a trigger volume (and a mesh renderer, label, icon) on each side
//   2. on creation every side is dressed: label, icon, tint
//   3. the master enters a side: CountChasers, flash; "Recover" after 0.15 s, "Hide" after 0.3 s
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "game/level/element/count_door_interaction.h"
#include "game/level/element/i_interactive_element.h"
#include "game/level/role/role_contracts.h"

#include <vector>

namespace Engine {
class MeshRenderer;
}

namespace Orvo::Level::Element {

class CountDoor : public Engine::Component, public IInteractiveElement<Role::IMasterEntity> {
 public:
  // Renderer of the side touched last and its colour before the flash, for "Recover"; empty
  // when that side has no renderer.
  Engine::Ref<Engine::MeshRenderer> m_meshRender;
  Engine::Rgba m_originColor{0.0f, 0.0f, 0.0f, 0.0f};
  std::vector<CountDoorInteraction> interactions;  // the sides, in order
  Engine::Rgba addColor{1.0f, 0.72f, 0.3f, 0.5f};  // tint of Add, Mul and Non sides
  Engine::Rgba subColor{0.94f, 1.0f, 0.3f, 0.5f};  // tint of Sub and Div sides

  // Dresses every side in order.
  void InitCounts();
  // Master, for every trigger: a door counts only the master.
  InteractionType RegisterTrigger(ElementTrigger& trigger) override;
  void Interact(ElementTrigger& trigger, Role::IMasterEntity& target) override;
  // Called by name: the side touched last gets its colour back.
  void Recover();
  // Called by name: the door and all its sides are switched off.
  void Hide();

  void Fields(Engine::FieldVisitor& v) override;
  void OnCreate() override;
};

}  // namespace Orvo::Level::Element
