// Data-asset singleton loaded on first access from "singleton/<Class>", or a default asset.
#pragma once

#include "core/singleton/scriptable_resource_singleton_provider.h"
#include "core/singleton/scriptable_singleton.h"

namespace Kest::Core::Singleton {

template <class TSingleton>
using ScriptableResourceDefaultSingleton =
    ScriptableSingleton<TSingleton, ScriptableResourceSingletonProvider<TSingleton>>;

}  // namespace Kest::Core::Singleton
