// Loads the debug settings group from "debug/debug_settings", or gives a default group.
#pragma once

#include "core/singleton/scriptable_resource_singleton_provider.h"

#include <string>

namespace Kest::Core {

class DebugSettings;

class DebugSettingsSingletonProvider
    : public Singleton::ScriptableResourceSingletonProvider<DebugSettings> {
 public:
  std::string SingletonResourcePath() const override;
};

}  // namespace Kest::Core
