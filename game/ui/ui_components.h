// Registers the swipe input, the object follower, the HUD, the praise text and the result panel
// by their level-data names, with their execution orders and the methods called by name.
#pragma once

namespace Orvo {

// Safe to call more than once.
void RegisterUiAndInputComponents();

}  // namespace Orvo
