/*
 * Multiplies speed by the frame's time and turns by that angle, so the rate doesn't depend on
 * frame rate: at speed 10, a 0.02 second frame turns 0.2 degrees.
 */
#include "core/util/transform_rotate.h"

#include "engine/world.h"

namespace Kest::Core {

void TransformRotate::Fields(Engine::FieldVisitor& v) {
  v.Field("speed", speed);
  v.Field("axis", axis);
  v.Field("relativeTo", relativeTo);
}

void TransformRotate::OnFrame() {
  Engine::Vec3 angles(0.0f);
  const float step = speed * Engine::Time::DeltaTime();
  switch (axis) {
    case AroundAxis::X: angles.x = step; break;
    case AroundAxis::Y: angles.y = step; break;
    case AroundAxis::Z: angles.z = step; break;
    default: return;  // Non, or a value level data should not hold
  }
  GetTransform().Rotate(angles, relativeTo);
}

}  // namespace Kest::Core
