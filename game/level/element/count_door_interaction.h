// One side of a count door: its trigger, its operation on the crowd, and how it is dressed
// (a label such as +5 or ×2, an icon for growing or shrinking, a tint).
#pragma once

#include "engine/math.h"
#include "engine/object.h"
#include "game/count_operator.h"

#include <cstdint>
#include <string>

namespace Engine {
class FieldVisitor;
}

namespace Orvo::Level::Element {

class ElementTrigger;

struct CountDoorInteraction {
  // Its object carries the side's volume and renderer, and below it the label and the icon.
  Engine::Ref<ElementTrigger> trigger;
  CountOperator countOperator = CountOperator::Sub;
  int32_t countValue = 10;

  // The operator's symbol: "+", "-", "×", "÷"; empty for Non and anything unknown.
  static std::string GetOperatorText(CountOperator countOp);

  // Label "{symbol}{value}" and icon; a side without a label gets no icon either.
  void InitCountUI() const;
  // subColor for Sub and Div, addColor otherwise; nothing without a renderer on the trigger.
  void InitCountColor(Engine::Rgba addColor, Engine::Rgba subColor) const;

  void Fields(Engine::FieldVisitor& v);
};

}  // namespace Orvo::Level::Element
