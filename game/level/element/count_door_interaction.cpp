/*
 * Dresses one side of a door from its operator and value, with text and icon set by one method and
 * the tint by another. Both start from the trigger's object and return quietly when a piece is
 * absent, so a partly built side keeps the look it had there. Neither depends on the other having
 * run.
 */
#include "game/level/element/count_door_interaction.h"

#include "engine/field_visitor.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/scene_object.h"
#include "engine/ui_widgets.h"
#include "game/level/element/element_trigger.h"

#include <string>

namespace Orvo::Level::Element {
namespace {

// The growing icon is half see-through so the side's tint shows through it.
constexpr Engine::Rgba kGrowIconColor{1.0f, 1.0f, 1.0f, 155.0f / 255.0f};
constexpr Engine::Rgba kShrinkIconColor{1.0f, 1.0f, 1.0f, 1.0f};

bool Grows(CountOperator op) { return op == CountOperator::Add || op == CountOperator::Mul; }
// Not the opposite of Grows: Non fails both tests, so swapping one for a negated other changes how
// it looks.
bool Shrinks(CountOperator op) { return op == CountOperator::Sub || op == CountOperator::Div; }

}  // namespace

void CountDoorInteraction::Fields(Engine::FieldVisitor& v) {
  v.Field("trigger", trigger);
  v.Field("countOperator", countOperator);
  v.Field("countValue", countValue);
}

std::string CountDoorInteraction::GetOperatorText(CountOperator countOp) {
  switch (countOp) {
    case CountOperator::Add: return "+";
    case CountOperator::Sub: return "-";
    case CountOperator::Mul: return "\u00D7";
    case CountOperator::Div: return "\u00F7";
    // Listed without a default case, so a compiler can warn when a new operator lacks a symbol.
    case CountOperator::Non: break;
  }
  return "";
}

void CountDoorInteraction::InitCountUI() const {
  const ElementTrigger* side = trigger.Get();
  if (!side) return;
  const Engine::SceneObject& object = side->GetSceneObject();
  auto* label = object.GetComponentInChildren<Engine::RichText>();
  if (!label) return;
  // Mul with 2 gives ×2, Non with 10 the bare 10. Set before the icon is looked up, so a side
  // without one still shows its count.
  label->text = GetOperatorText(countOperator) + std::to_string(countValue);
  auto* icon = object.GetComponentInChildren<Engine::Image>();
  if (!icon) return;
  // Non shows the shrinking icon: nothing about it grows the crowd.
  const bool grows = Grows(countOperator);
  icon->sprite = Engine::Resources::Load<Engine::Sprite>(grows ? "chaser_icon" : "icon_Skeleton");
  icon->color = grows ? kGrowIconColor : kShrinkIconColor;
}

void CountDoorInteraction::InitCountColor(Engine::Rgba addColor, Engine::Rgba subColor) const {
  const ElementTrigger* side = trigger.Get();
  if (!side) return;
  // CountDoor saves this renderer's colour before its flash, and Recover puts it back.
  auto* renderer = side->GetComponent<Engine::MeshRenderer>();
  if (!renderer) return;
  // Non takes the growing tint, though it shows the shrinking icon.
  renderer->OwnMaterial().SetColor(Shrinks(countOperator) ? subColor : addColor);
}

}  // namespace Orvo::Level::Element
