// Registers every component and asset type of the game (and of the framework) by its name.
#pragma once

namespace Orvo {

// Safe to call more than once.
void RegisterGameComponents();

// Puts every piece of process-wide state back to where a fresh process starts: the instance
// registry and singleton statics, the level index, the HUD instance, the story's listeners, the
// SDK's setup. Each piece registers its own reset where it is first set (Engine::ProcessState).
void ResetProcessState();

}  // namespace Orvo
