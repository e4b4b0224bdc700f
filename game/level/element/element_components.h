// Registers the level elements (element triggers, count doors, dead lines, end lines, hammers).
#pragma once

namespace Orvo::Level::Element {

void RegisterElementComponents();

}  // namespace Orvo::Level::Element
