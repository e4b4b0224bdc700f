// Provides a data-asset singleton loaded from a resource path, falling back to a fresh default
// asset (with a warning) when nothing of the class is there.
//   1. class MySettings : public ScriptableResourceDefaultSingleton<MySettings> {...};
//      loads "singleton/MySettings";
//   2. derive from the provider and override SingletonResourcePath to load from elsewhere.
#pragma once

#include "core/singleton/scriptable_singleton_provider.h"
#include "core/singleton/singleton_util.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/type_name.h"

#include <string>

namespace Kest::Core::Singleton {

template <class TSingleton>
class ScriptableResourceSingletonProvider : public ScriptableSingletonProvider<TSingleton> {
 public:
  TSingleton* ProvideSingleton() override {
    const std::string path = SingletonResourcePath();
    if (TSingleton* loaded = Engine::Resources::Load<TSingleton>(path)) return loaded;
    Engine::Log::Warning(
        "{0}->ProvideSingleton: can NOT load from resource path {1}, provide default.",
        Engine::SimpleNameOf(*this), path);
    return ScriptableSingletonProvider<TSingleton>::ProvideSingleton();
  }

  virtual std::string SingletonResourcePath() const {
    return SingletonUtil::DefaultResourcePath<TSingleton>();
  }
};

}  // namespace Kest::Core::Singleton
