// Registers the visual effects and the SDK start-up by their names, and resets their
// process-wide state.
#pragma once

namespace Orvo {

void RegisterEffectComponents();
// The SDK's once-per-process setup and its surviving bootstrap, as a fresh process has them.
void ResetEffectsProcessState();

}  // namespace Orvo
