// Base of a debug module: a settings module that lives in DebugSettings' modules.
//   class CheatModule : public ModuleDebugData<CheatModule, CheatSettings> {};
#pragma once

#include "core/settings/module_debug_data_provider.h"
#include "core/settings/settings_module.h"

namespace Kest::Core {

template <class TData, class TSettings>
class ModuleDebugData : public SettingsModule<TData, ModuleDebugDataProvider<TData>, TSettings> {
 protected:
  ModuleDebugData() = default;
};

}  // namespace Kest::Core
