/*
 * Takes the master's arrival at any of its triggers and passes it to the body.
 */
#include "game/level/element/end_line.h"

namespace Orvo::Level::Element {

InteractionType EndLine::RegisterTrigger(ElementTrigger&) { return InteractionType::Master; }

void EndLine::Interact(ElementTrigger&, Role::IMasterEntity& target) { target.ReachEndLine(); }

}  // namespace Orvo::Level::Element
