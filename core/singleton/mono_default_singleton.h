// Component singleton made on first access on a new "_Singleton_<Class>" scene object.
#pragma once

#include "core/singleton/component_singleton_provider.h"
#include "core/singleton/mono_singleton.h"

namespace Kest::Core::Singleton {

template <class TSingleton>
using MonoDefaultSingleton = MonoSingleton<TSingleton, ComponentSingletonProvider<TSingleton>>;

}  // namespace Kest::Core::Singleton
