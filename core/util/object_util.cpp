/*
 * Copies a template through the engine and then corrects the copy's transform for the StayOption;
 * without a template, InstantiateOrCreate makes an empty object and leaves its placing to
 * TransformUtil.
 */
#include "core/util/object_util.h"

namespace Kest::Core {

Engine::SceneObject* ObjectUtil::Instantiate(Engine::Ref<Engine::SceneObject> original,
                                             Engine::Transform* parent, StayOption option) {
  Engine::SceneObject* source = original.Get();
  if (!source) return nullptr;
  // The flag is true for World alone; Local and Reset both copy with it false, and Place tells
  // them apart.
  Engine::SceneObject& copy = Engine::Instantiate(*source, parent, option == StayOption::World);
  Place(copy.GetTransform(), source->GetTransform(), parent, option);
  return &copy;
}

Engine::SceneObject& ObjectUtil::InstantiateOrCreate(Engine::Ref<Engine::SceneObject> original,
                                                     Engine::Transform* parent, StayOption option) {
  if (Engine::SceneObject* copy = Instantiate(original, parent, option)) return *copy;
  Engine::SceneObject& created = Engine::CreateObject();
  TransformUtil::SetParent(created.GetTransform(), parent, option);
  return created;
}

void ObjectUtil::Place(Engine::Transform& copy, const Engine::Transform& original,
                       Engine::Transform* parent, StayOption option) {
  switch (option) {
    case StayOption::Local: break;
    case StayOption::World:
      // The engine keeps the world position and rotation of a copy made under a parent, but
      // leaves the original's local scale; the world scale has to stay as well.
      if (parent) {
        // Dividing by the parent's scale on each axis cancels what the parent will multiply in: an
        // original at 6 under a parent at 2 gets local scale 3. Where the parent's scale is 0 no
        // local value could restore the size, so 0 is used instead of dividing by zero.
        const Engine::Vec3 want = original.LossyScale();
        const Engine::Vec3 have = parent->LossyScale();
        copy.SetLocalScale(Engine::Vec3(have.x != 0 ? want.x / have.x : 0.0f,
                                        have.y != 0 ? want.y / have.y : 0.0f,
                                        have.z != 0 ? want.z / have.z : 0.0f));
      }
      break;
    default: TransformUtil::Reset(copy); break;
  }
}

}  // namespace Kest::Core
