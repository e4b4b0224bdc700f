/*
 * Maps each StayOption to the engine's keep-world flag when re-parenting.
 */
#include "core/util/transform_util.h"

namespace Kest::Core {

void TransformUtil::SetParent(Engine::Transform& transform, Engine::Transform* parent,
                              StayOption option) {
  switch (option) {
    case StayOption::Local: transform.SetParent(parent, false); break;
    case StayOption::World: transform.SetParent(parent, true); break;
    default:
      // Keeping the world pose would be wasted work here, as Reset overwrites position, rotation
      // and scale next.
      transform.SetParent(parent, false);
      Reset(transform);
      break;
  }
}

void TransformUtil::Reset(Engine::Transform& transform) {
  transform.SetLocalPosition(Engine::Vec3(0.0f));
  // The real part comes first, so this is no rotation.
  transform.SetLocalRotation(Engine::Quat(1, 0, 0, 0));
  transform.SetLocalScale(Engine::Vec3(1.0f));
}

}  // namespace Kest::Core
