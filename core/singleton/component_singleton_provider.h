// Provides a component singleton on a new empty scene object at the scene root, named
// "_Singleton_" followed by the class name. The component's creation step runs inside the add.
#pragma once

#include "core/singleton/i_singleton_provider.h"
#include "engine/type_name.h"
#include "engine/world.h"

namespace Kest::Core::Singleton {

template <class TSingleton>
class ComponentSingletonProvider : public ISingletonProvider<TSingleton> {
 public:
  TSingleton* ProvideSingleton() override {
    Engine::SceneObject& object =
        Engine::CreateObject("_Singleton_" + Engine::SimpleName<TSingleton>());
    return object.AddComponent<TSingleton>();
  }
};

}  // namespace Kest::Core::Singleton
