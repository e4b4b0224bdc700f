// Data-asset singleton made on first access as a fresh default asset.
#pragma once

#include "core/singleton/scriptable_singleton.h"
#include "core/singleton/scriptable_singleton_provider.h"

namespace Kest::Core::Singleton {

template <class TSingleton>
using ScriptableDefaultSingleton =
    ScriptableSingleton<TSingleton, ScriptableSingletonProvider<TSingleton>>;

}  // namespace Kest::Core::Singleton
