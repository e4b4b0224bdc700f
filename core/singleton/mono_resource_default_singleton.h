// Component singleton made on first access by copying the template at "singleton/<Class>".
#pragma once

#include "core/singleton/component_resource_singleton_provider.h"
#include "core/singleton/mono_singleton.h"

namespace Kest::Core::Singleton {

template <class TSingleton>
using MonoResourceDefaultSingleton =
    MonoSingleton<TSingleton, ComponentResourceSingletonProvider<TSingleton>>;

}  // namespace Kest::Core::Singleton
