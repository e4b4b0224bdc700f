// Creates scene objects from templates (given directly or by resource path), optionally under a
// parent, and fetches or adds components. A template is empty when never set or destroyed.
//   1. ObjectUtil::Instantiate<ChaserEntity>(m_chaserTemplate, &root, StayOption::Local);
//   2. ObjectUtil::InstantiateOrCreate<Engine::Transform>("", &root, StayOption::Local);
//      (a fresh empty object under root, as "" names no template)
//   3. ObjectUtil::GetOrAddComponent<Animator>(object);
#pragma once

#include "core/util/transform_util.h"
#include "engine/component_type.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/scene_object.h"
#include "engine/type_name.h"
#include "engine/world.h"

#include <string_view>

namespace Kest::Core {

class ObjectUtil {
 public:
  using StayOption = TransformUtil::StayOption;

  ObjectUtil() = delete;

  // The object's T, or a T added to it; logs an error when the add yields nothing (a class the
  // engine cannot make, such as an abstract one).
  template <class T>
  static T* GetOrAddComponent(Engine::SceneObject& object);

  // A copy of `original` (children included) under `parent` (nullptr: the scene root), placed
  // by `option`; nullptr and no copy when `original` is empty.
  static Engine::SceneObject* Instantiate(Engine::Ref<Engine::SceneObject> original,
                                          Engine::Transform* parent, StayOption option);
  // The matching component of a copy of the scene object `original` sits on.
  template <class T>
  static T* Instantiate(Engine::Ref<T> original, Engine::Transform* parent, StayOption option);
  // The T of a copy of `original`; nothing is copied when `original` has no T.
  template <class T>
  static T* Instantiate(Engine::Ref<Engine::SceneObject> original, Engine::Transform* parent,
                        StayOption option);
  // The same with the template scene object at a resource path.
  template <class T>
  static T* Instantiate(std::string_view path, Engine::Transform* parent, StayOption option);

  // A copy of `original`, or, when it is empty, a new empty object moved under `parent` by
  // TransformUtil::SetParent.
  static Engine::SceneObject& InstantiateOrCreate(Engine::Ref<Engine::SceneObject> original,
                                                  Engine::Transform* parent, StayOption option);
  template <class T>
  static T* InstantiateOrCreate(Engine::Ref<Engine::SceneObject> original,
                                Engine::Transform* parent, StayOption option) {
    return GetOrAddComponent<T>(InstantiateOrCreate(original, parent, option));
  }
  // The template at `path` may be absent ("" names none).
  template <class T>
  static T* InstantiateOrCreate(std::string_view path, Engine::Transform* parent,
                                StayOption option) {
    return InstantiateOrCreate<T>(Engine::Resources::LoadObject(path), parent, option);
  }

 private:
  // Finishes what the engine's copy left to do for `option`.
  static void Place(Engine::Transform& copy, const Engine::Transform& original,
                    Engine::Transform* parent, StayOption option);
};

template <class T>
T* ObjectUtil::GetOrAddComponent(Engine::SceneObject& object) {
  if (T* existing = object.GetComponent<T>()) return existing;
  // The add by type yields nothing for a class without a factory instead of failing to build.
  T* added = static_cast<T*>(object.AddComponent(Engine::TypeOf<T>()));
  if (!added)
    Engine::Log::Error("GameObjectUtil->GetOrAddComponent: component [{0}] can NOT be added.",
                       Engine::SimpleName<T>());
  return added;
}

template <class T>
T* ObjectUtil::Instantiate(Engine::Ref<T> original, Engine::Transform* parent, StayOption option) {
  T* source = original.Get();
  if (!source) return nullptr;
  T* copy = Engine::Instantiate<T>(*source, parent, option == StayOption::World);
  if (copy) Place(copy->GetTransform(), source->GetTransform(), parent, option);
  return copy;
}

template <class T>
T* ObjectUtil::Instantiate(Engine::Ref<Engine::SceneObject> original, Engine::Transform* parent,
                           StayOption option) {
  Engine::SceneObject* source = original.Get();
  if (!source) return nullptr;
  return Instantiate<T>(Engine::Ref<T>(source->GetComponent<T>()), parent, option);
}

template <class T>
T* ObjectUtil::Instantiate(std::string_view path, Engine::Transform* parent, StayOption option) {
  return Instantiate<T>(Engine::Ref<Engine::SceneObject>(Engine::Resources::LoadObject(path)),
                        parent, option);
}

}  // namespace Kest::Core
