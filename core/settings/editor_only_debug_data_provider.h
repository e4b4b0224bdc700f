// Finds an editor-only debug module in the debug settings group's editor-only modules.
#pragma once

#include "core/settings/debug_settings.h"
#include "core/settings/settings_module_provider.h"

namespace Kest::Core {

template <class TData>
class EditorOnlyDebugDataProvider : public SettingsModuleProvider<TData> {
 public:
  TData* ProvideSingleton() override {
    DebugSettings* group = DebugSettings::Instance();
    return group ? group->GetEditorData<TData>() : nullptr;
  }

 protected:
  ISettingsGroup* Group() override { return DebugSettings::Instance(); }
};

}  // namespace Kest::Core
