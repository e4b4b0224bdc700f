// Registers the visual effects and the SDK start-up by their names.
#pragma once

namespace Orvo {

void RegisterEffectComponents();

}  // namespace Orvo
