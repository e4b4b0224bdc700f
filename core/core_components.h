// Registers the framework's component and asset types by their level-data names.
#pragma once

namespace Kest::Core {

// Safe to call more than once.
void RegisterCoreComponents();

}  // namespace Kest::Core
