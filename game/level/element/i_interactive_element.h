// An element that takes contacts of one kind of role body; T is Role::IMasterEntity or
// Role::IChaserEntity. An element implements one or both.
#pragma once

#include "game/level/element/i_element.h"

namespace Orvo::Level::Element {

template <class T>
class IInteractiveElement : public virtual IElement {
 public:
  // A body of kind T has entered the volume of `trigger`.
  virtual void Interact(ElementTrigger& trigger, T& target) = 0;
};

}  // namespace Orvo::Level::Element
