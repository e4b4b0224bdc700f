#include "game/level/element/element_components.h"

namespace Orvo::Level::Element {

void RegisterElementComponents() {}

}  // namespace Orvo::Level::Element
