/*
 * Runs the registration function of nine engine areas in a fixed order, physics first and
 * particles last; it holds no state of its own, so a repeated call runs them all again.
 */
#include "engine/engine_components.h"

#include "engine/animator.h"
#include "engine/camera_rig.h"
#include "engine/navigation.h"
#include "engine/particle_system.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/timeline.h"
#include "engine/tween.h"
#include "engine/ui.h"

namespace Engine {

void RegisterEngineComponents() {
  RegisterPhysicsComponents();
  RegisterNavigationComponents();
  RegisterAnimatorComponents();
  RegisterCameraRigComponents();
  RegisterTimelineComponents();
  RegisterTweenComponents();
  RegisterUiComponents();
  RegisterRenderComponents();
  RegisterParticleComponents();
}

}  // namespace Engine
