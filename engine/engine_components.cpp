#include "engine/engine_components.h"

#include "engine/navigation.h"
#include "engine/physics.h"

namespace Engine {

void RegisterEngineComponents() {
  RegisterPhysicsComponents();
  RegisterNavigationComponents();
}

}  // namespace Engine
