// Registers every component and asset type of the engine by its level-data name.
#pragma once

namespace Engine {

// Safe to call more than once; the World calls it when it starts.
void RegisterEngineComponents();

}  // namespace Engine
