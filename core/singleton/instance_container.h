// Process-wide registry from a type identity to the one object registered under it.
//   1. InstanceContainer::Bind(&manager);                // under its own run-time class
//   2. InstanceContainer::Get<GameManager>();            // exact class only, never a base
//   3. InstanceContainer::UnbindAll(&manager);
// Lookups never hand out an object the engine has destroyed (the caller would get freed
// memory): such an object counts as absent and its bindings are dropped on the spot.
#pragma once

#include "engine/object.h"

#include <functional>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace Kest::Core {

class InstanceContainer {
 public:
  // Type identities in the order they are bound; written {typeid(A), typeid(B)}.
  using TypeList = std::vector<std::reference_wrapper<const std::type_info>>;

  InstanceContainer() = delete;

  // Binds `instance` under its run-time class, never taking the class from another object.
  // Does nothing for nullptr.
  static void Bind(Engine::Object* instance);
  // Removes the listed bindings of `instance`; types it is not bound under are skipped.
  static void Unbind(Engine::Object* instance, const TypeList& types);
  static void UnbindAll(Engine::Object* instance);

  // The object bound under exactly `type`, or nullptr.
  static Engine::Object* Get(std::type_index type);
  template <class T>
  static T* Get() {
    return dynamic_cast<T*>(Get(std::type_index(typeid(T))));
  }

  // Forgets every binding; for tests.
  static void Reset();

 private:
  friend struct InstanceContainerTestAccess;
  // Binds each type in order; a type held by another object moves only with `force`, otherwise
  // it stays and a warning is logged.
  static void Bind(Engine::Object* instance, bool force, const TypeList& types);
};

}  // namespace Kest::Core
