#include "engine/engine_components.h"

#include "engine/animator.h"
#include "engine/camera_rig.h"
#include "engine/navigation.h"
#include "engine/physics.h"
#include "engine/tween.h"

namespace Engine {

void RegisterEngineComponents() {
  RegisterPhysicsComponents();
  RegisterNavigationComponents();
  RegisterAnimatorComponents();
  RegisterCameraRigComponents();
  RegisterTweenComponents();
}

}  // namespace Engine
