/*
 * Supplies the group's asset path here, where DebugSettings is a complete type.
 */
#include "core/settings/debug_settings_singleton_provider.h"

#include "core/settings/debug_settings.h"

namespace Kest::Core {

std::string DebugSettingsSingletonProvider::SingletonResourcePath() const {
  return DebugSettings::RESOURCE_PATH;
}

}  // namespace Kest::Core
