// Provides a data-asset singleton as a fresh asset, owned by the running world, with every field
// at its default.
#pragma once

#include "core/singleton/i_singleton_provider.h"
#include "engine/world.h"

namespace Kest::Core::Singleton {

template <class TSingleton>
class ScriptableSingletonProvider : public ISingletonProvider<TSingleton> {
 public:
  TSingleton* ProvideSingleton() override {
    return &Engine::World::Current().CreateAsset<TSingleton>();
  }
};

}  // namespace Kest::Core::Singleton
