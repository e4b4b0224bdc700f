// Finds a debug module in the debug settings group's modules.
#pragma once

#include "core/settings/debug_settings.h"
#include "core/settings/settings_module_provider.h"

namespace Kest::Core {

template <class TData>
class ModuleDebugDataProvider : public SettingsModuleProvider<TData> {
 protected:
  ISettingsGroup* Group() override { return DebugSettings::Instance(); }
};

}  // namespace Kest::Core
