// A level element: owns one or more element triggers and says which roles each shall report.
#pragma once

#include "game/level/element/interaction_type.h"

namespace Orvo::Level::Element {

class ElementTrigger;

class IElement {
 public:
  virtual ~IElement() = default;
  // Asked once by each trigger that belongs to this element, at the trigger's creation; must
  // not depend on this element's own creation step having run.
  virtual InteractionType RegisterTrigger(ElementTrigger& trigger) = 0;
};

}  // namespace Orvo::Level::Element
